/*
 * Draws an image view's picture, placed in its bounds by the content mode. On screen, a picture
 * shown reduced, or small at another size, is drawn from a copy scaled to the device pixels it
 * covers; that copy is rebuilt when its pixel size changes and dropped by setImage. Also builds
 * image buttons, whose press and hover recognisers switch between tinted versions of one image.
 */
#include "platform/views/image_view.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/upright_bitmap.h"
#include "platform/views/gesture_recognizer.h"

namespace mugzap {

std::shared_ptr<ImageView> ImageView::make(const Rect& frame, Image image) {
    return std::make_shared<ImageView>(frame, std::move(image));
}

ImageView::ImageView(const Rect& frame, Image image) : View(frame), image_(std::move(image)) {}

namespace {
constexpr float kPressDarkening = -0.25f;
}  // namespace

Image tintedImage(const Image& image, float amount) {
    if (image.isNull()) return image;
    Bitmap bitmap = image.bitmap();
    // Moves a premultiplied channel the fraction |amount| of the way to its target: c=100, a=200,
    // amount 0.18 gives 100+(200-100)*0.18=118, and amount -0.25 gives 100-25=75.
    const auto towards = [amount](std::uint8_t c, std::uint8_t a) {
        // Premultiplied: white at this alpha is a itself.
        const float target = amount > 0 ? static_cast<float>(a) : 0.0f;
        const float f = std::abs(amount);
        return static_cast<std::uint8_t>(std::lround(static_cast<float>(c) + (target - static_cast<float>(c)) * f));
    };
    for (auto& word : bitmap.words()) {
        Rgba p = Bitmap::unpackPixel(word);
        p = {towards(p.r, p.a), towards(p.g, p.a), towards(p.b, p.a), p.a};
        word = Bitmap::packPixel(p);
    }
    // Scale and orientation carry over, so the tinted copy lays out like the source.
    return Image(std::move(bitmap), image.scale(), image.orientation());
}

std::shared_ptr<ImageView> imageButton(const Image& image, const Image& imagePressed, std::function<void()> action) {
    auto button = ImageView::make(Rect({0, 0}, image.size()), image);
    button->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([action = std::move(action)](GestureRecognizer&) { action(); }));
    std::weak_ptr<ImageView> weak = button;
    // Both tinted images are made once, here; each later state change only swaps among the three.
    const Image pressed = imagePressed.isNull() ? tintedImage(image, kPressDarkening) : imagePressed;
    const Image hovered = tintedImage(image, kHoverLightening);
    // Held wins over hovered; letting go under the pointer shows the hover again.
    auto hovering = std::make_shared<bool>(false);
    auto held = std::make_shared<bool>(false);
    // The button is held weakly so these closures do not keep it alive; once it is gone, show does
    // nothing.
    auto show = [weak, image, pressed, hovered, hovering, held] {
        if (auto b = weak.lock()) b->setImage(*held ? pressed : *hovering ? hovered : image);
    };
    button->addGestureRecognizer(std::make_shared<PressGestureRecognizer>([held, show](GestureRecognizer& g) {
        *held = g.state() == GestureRecognizer::State::Began;
        show();
    }));
    button->addGestureRecognizer(std::make_shared<HoverGestureRecognizer>([hovering, show](GestureRecognizer& g) {
        *hovering = g.state() == GestureRecognizer::State::Began;
        show();
    }));
    return button;
}

Rect contentRect(ViewContentMode mode, Size imageSize, const Rect& bounds) {
    // An empty image size would divide by zero below; bounds are returned instead.
    if (imageSize.width <= 0 || imageSize.height <= 0) return bounds;
    // Bounds 200x100 and image 400x100 give hr=0.5, vr=1: fit scales by 0.5 to 200x50 at (0,25),
    // and fill scales by 1 to 400x100 at (-100,0).
    const float hr = bounds.width() / imageSize.width, vr = bounds.height() / imageSize.height;
    float scale;
    switch (mode) {
        case ViewContentMode::ScaleAspectFit: scale = std::min(hr, vr); break;
        case ViewContentMode::ScaleAspectFill: scale = std::max(hr, vr); break;
        case ViewContentMode::Center: scale = 1; break;
        // Any other mode fills the bounds.
        default: return bounds;
    }
    const float w = imageSize.width * scale, h = imageSize.height * scale;
    return {bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
}

void ImageView::drawContent(BitmapContext& context) const {
    drawImageUpright(context, image_, contentRect(contentMode(), image_.size(), bounds()));
}

void ImageView::drawContentOnScreen(BitmapContext& context) const {
    if (image_.isNull()) return;
    const Rect rect = contentRect(contentMode(), image_.size(), bounds());
    const AffineTransform ctm = context.ctm();
    // Device pixels the image covers along its own axes.
    const double pw = std::round(rect.width() * std::hypot(ctm.a, ctm.b));
    const double ph = std::round(rect.height() * std::hypot(ctm.c, ctm.d));
    const Bitmap& full = image_.bitmap();
    // Reduced means both device sizes are under three quarters of the bitmap: a 1000x800 bitmap
    // shown at 600x480 qualifies, since 600<750 and 480<600.
    const bool reduced = pw >= 1 && ph >= 1 && pw < full.width() * 0.75 && ph < full.height() * 0.75;
    // A small picture shown at another size (a thumbnail on a dense screen) is scaled once too.
    const bool small = pw >= 1 && ph >= 1 && pw * ph <= kSmallRenditionPixels &&
                       (static_cast<int>(pw) != full.width() || static_cast<int>(ph) != full.height());
    if (!reduced && !small) {
        drawContent(context);
        return;
    }
    // A copy of the same pixel size is reused, so repeated frames at one size scale only once.
    if (rendition_.isNull() || rendition_.bitmap().width() != static_cast<int>(pw) ||
        rendition_.bitmap().height() != static_cast<int>(ph)) {
        BitmapContext scaled = BitmapContext::imageContext({static_cast<float>(pw), static_cast<float>(ph)});
        // The best filter for reductions only: an enlarged thumbnail (on a dense screen) looks no
        // better through it, and a scrolling grid paid for it in its slowest frames.
        const bool enlarged = pw > full.width() || ph > full.height();
        scaled.setInterpolationQuality(enlarged ? InterpolationQuality::Default : InterpolationQuality::High);
        drawImageUpright(scaled, image_, Rect(0, 0, static_cast<float>(pw), static_cast<float>(ph)));
        rendition_ = scaled.makeImage();
    }
    // Upright and unstretched on the device: the scaled copy goes on as whole pixels.
    const AffineTransform device = context.deviceTransform();
    // An axis-aligned device transform with positive scales lets the copy go down pixel for pixel
    // at its rounded origin; any other transform draws it through the rect.
    if (device.b == 0 && device.c == 0 && device.a > 0 && device.d > 0) {
        const Point origin = device.apply(rect.origin);
        context.drawBitmapAtPixel(rendition_.bitmap(), static_cast<int>(std::lround(origin.x)),
                                  static_cast<int>(std::lround(origin.y)));
        return;
    }
    drawImageUpright(context, rendition_, rect);
}

bool ImageView::drawsInOnePass() const { return subviews().empty() && !backgroundColor(); }

}  // namespace mugzap
