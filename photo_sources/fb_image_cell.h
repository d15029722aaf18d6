#pragma once
// A square of the photo grid: the thumbnail filling it (aspect-fill, clipped)
// over a soft shadow that turns orange while the cell is selected. It shows
// the placeholder until the image loader answers for the URL it still shows.

#include <memory>
#include <string>

#include "platform/views/image_view.h"

namespace mugzap {

class KTImageLoader;

class FBImageCell : public View {
public:
    static constexpr float kShadowRadius = 5;

    static std::shared_ptr<FBImageCell> make(KTImageLoader* loader, const Rect& frame);
    FBImageCell(KTImageLoader* loader, const Rect& frame);

    const std::string& imageURL() const { return imageURL_; }
    // The view that shows the thumbnail (or the placeholder).
    const std::shared_ptr<ImageView>& imageLayer() const { return imageLayer_; }
    void setImageURL(const std::string& url);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    // The shadow's colour and opacity as they are now.
    Color shadowColor() const;

protected:
    void drawContent(BitmapContext& context) const override;

private:
    KTImageLoader* loader_;
    std::shared_ptr<ImageView> imageLayer_;
    std::string imageURL_;
    bool selected_ = false;
    bool loaded_ = false;  // the picture for imageURL_ arrived
};

}  // namespace mugzap
