#include "platform/views/image_view.h"

#include <algorithm>

#include "platform/graphics/upright_bitmap.h"

namespace mugzap {

std::shared_ptr<ImageView> ImageView::make(const Rect& frame, Image image) {
    return std::make_shared<ImageView>(frame, std::move(image));
}

ImageView::ImageView(const Rect& frame, Image image) : View(frame), image_(std::move(image)) {}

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

}  // namespace mugzap
