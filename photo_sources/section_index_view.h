#pragma once
// A table's section index: its titles stacked down the right edge; a tap on
// one jumps to that section.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/label.h"

namespace mugzap {

class SectionIndexView : public View {
public:
    static constexpr float kWidth = 18;

    static std::shared_ptr<SectionIndexView> make(const Rect& frame, std::vector<std::string> titles,
                                                  std::function<void(std::size_t)> selected);
    SectionIndexView(const Rect& frame, std::vector<std::string> titles);

    const std::vector<std::string>& titles() const { return titles_; }
    // Spreads the titles down the view's height.
    void layoutSubviews();
    // The entry under a point of this view's space.
    std::size_t entryAt(Point point) const;

private:
    std::vector<std::string> titles_;
};

}  // namespace mugzap
