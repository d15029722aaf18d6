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

std::shared_ptr<ImageView> imageButton(const Image& image, const Image& imagePressed, std::function<void()> action) {
    auto button = ImageView::make(Rect({0, 0}, image.size()), image);
    button->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([action = std::move(action)](GestureRecognizer&) { action(); }));
    std::weak_ptr<ImageView> weak = button;
    button->addGestureRecognizer(
        std::make_shared<PressGestureRecognizer>([weak, image, imagePressed](GestureRecognizer& g) {
            if (auto b = weak.lock()) b->setImage(g.state() == GestureRecognizer::State::Began ? imagePressed : image);
        }));
    return button;
}

Rect contentRect(ViewContentMode mode, Size imageSize, const Rect& bounds) {
    if (imageSize.width <= 0 || imageSize.height <= 0) return bounds;
    const float hr = bounds.width() / imageSize.width, vr = bounds.height() / imageSize.height;
    float scale;
    switch (mode) {
        case ViewContentMode::ScaleAspectFit: scale = std::min(hr, vr); break;
        case ViewContentMode::ScaleAspectFill: scale = std::max(hr, vr); break;
        case ViewContentMode::Center: scale = 1; break;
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
    const bool reduced = pw >= 1 && ph >= 1 && pw < full.width() * 0.75 && ph < full.height() * 0.75;
    if (!reduced) {
        drawContent(context);
        return;
    }
    if (rendition_.isNull() || rendition_.bitmap().width() != static_cast<int>(pw) ||
        rendition_.bitmap().height() != static_cast<int>(ph)) {
        BitmapContext scaled = BitmapContext::imageContext({static_cast<float>(pw), static_cast<float>(ph)});
        scaled.setInterpolationQuality(InterpolationQuality::High);
        drawImageUpright(scaled, image_, Rect(0, 0, static_cast<float>(pw), static_cast<float>(ph)));
        rendition_ = scaled.makeImage();
    }
    drawImageUpright(context, rendition_, rect);
}

}  // namespace mugzap
