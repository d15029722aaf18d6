#pragma once
// A view that shows an image, placed in its bounds by its content mode.

#include <functional>
#include <memory>

#include "platform/graphics/image.h"
#include "platform/views/view.h"

namespace mugzap {

class ImageView : public View {
public:
    static std::shared_ptr<ImageView> make(const Rect& frame = {}, Image image = {});
    explicit ImageView(const Rect& frame = {}, Image image = {});

    const Image& image() const { return image_; }
    void setImage(Image image) {
        image_ = std::move(image);
        rendition_ = {};
        setNeedsDisplay();
    }

protected:
    void drawContent(BitmapContext& context) const override;
    // Reduced images, and small ones shown at another size, are drawn from a copy scaled once to
    // the size they show at, so that frames stay cheap while nothing about the image's size on screen changes.
    void drawContentOnScreen(BitmapContext& context) const override;
    // A lone picture: its opacity goes straight onto the image.
    bool drawsInOnePass() const override;

private:
    // Up to this many device pixels, a picture shown at another size than its own is scaled once.
    static constexpr double kSmallRenditionPixels = 512.0 * 512.0;

    Image image_;
    mutable Image rendition_;  // main thread only: on-screen frames are drawn there
};

// A button the size of image: shows imagePressed (without one: the image darkened) while held,
// the image lightened while a pointer rests on it, and calls action when tapped.
std::shared_ptr<ImageView> imageButton(const Image& image, const Image& imagePressed, std::function<void()> action);

// The image with every colour moved towards white (amount > 0) or black (amount < 0), alpha kept.
Image tintedImage(const Image& image, float amount);
// How much lighter a drawn button looks under a resting pointer.
inline constexpr float kHoverLightening = 0.18f;

// Where an image of imageSize goes in bounds under the content mode.
Rect contentRect(ViewContentMode mode, Size imageSize, const Rect& bounds);

}  // namespace mugzap
