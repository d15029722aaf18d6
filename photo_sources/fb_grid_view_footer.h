#pragma once
// The photo grid's footer: a white centred text ("Keep scrolling to load more
// images", "No more images to load!") with a white spinner over it while the
// next page loads.

#include <memory>

#include "platform/views/activity_indicator_view.h"
#include "platform/views/label.h"

namespace mugzap {

inline constexpr const char* kKeepScrollingText = "Keep scrolling to load more images";
inline constexpr const char* kNoMoreImagesText = "No more images to load!";

class FBGridViewFooter : public View {
public:
    static std::shared_ptr<FBGridViewFooter> make(const Rect& frame);
    explicit FBGridViewFooter(const Rect& frame);

    ActivityIndicatorView& spinner() { return *spinner_; }
    Label& footerLabel() { return *footerLabel_; }
    // Keeps the label filling the footer and the spinner in its middle.
    void layoutSubviews();

private:
    std::shared_ptr<Label> footerLabel_;
    std::shared_ptr<ActivityIndicatorView> spinner_;
};

}  // namespace mugzap
