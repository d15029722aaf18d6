#pragma once
// A square of the photo grid: the thumbnail filling it (aspect-fill, clipped)
// over a soft shadow that turns orange while the cell is selected. It shows
// the placeholder until the image loader answers for the URL it still shows;
// the answered picture fades in over it. The cell is rasterised, so a
// scrolling grid copies each cell's pixels instead of drawing it again.

#include <memory>
#include <string>

#include "platform/views/image_view.h"

namespace mugzap {

class Animator;
class KTImageLoader;

class FBImageCell : public View {
public:
    static constexpr float kShadowRadius = 5;
    // How long an answered picture takes to fade in over the placeholder.
    static constexpr double kImageFadeDuration = 0.25;

    // Without an animator the answered pictures show at once.
    static std::shared_ptr<FBImageCell> make(KTImageLoader* loader, const Rect& frame, Animator* animator = nullptr);
    FBImageCell(KTImageLoader* loader, const Rect& frame, Animator* animator);

    const std::string& imageURL() const { return imageURL_; }
    // The view that shows the thumbnail (or the placeholder).
    const std::shared_ptr<ImageView>& imageLayer() const { return imageLayer_; }
    void setImageURL(const std::string& url);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected) {
        // Every refill of a cell unselects it: its bitmap stays unless the shadow changes.
        if (selected == selected_) return;
        selected_ = selected;
        setNeedsDisplay();
    }
    // The shadow's colour and opacity as they are now.
    Color shadowColor() const;

protected:
    void drawContent(BitmapContext& context) const override;
    // The shadow reaches past the square.
    Rect drawingBounds() const override;

private:
    void drawShadow(BitmapContext& context) const;
    void showImage(const Image& image);
    // Ends a fade still running: the picture shows fully, the picture it covered goes.
    void endFade();

    KTImageLoader* loader_;
    Animator* animator_;
    Image placeholder_;
    std::shared_ptr<ImageView> imageLayer_;
    std::shared_ptr<ImageView> fadingOut_;  // what the fading picture covers, until the fade ends
    std::string imageURL_;
    bool selected_ = false;
    bool loaded_ = false;  // the picture for imageURL_ arrived
    // The shadow as last drawn: for a pixel density, a colour and drawing bounds (main thread only).
    mutable Image shadow_;
    mutable float shadowScale_ = 0;
    mutable Color shadowColour_;
    mutable Rect shadowArea_;
};

}  // namespace mugzap
