#include "photo_sources/fb_image_cell.h"

#include "platform/resources/named_image.h"
#include "social/graph/kt_image_loader.h"

namespace mugzap {

namespace {
const Color kSelectedShadow{252 / 255.0f, 134 / 255.0f, 33 / 255.0f, 1.0f};
const Color kShadow{0, 0, 0, 0.5f};
}  // namespace

std::shared_ptr<FBImageCell> FBImageCell::make(KTImageLoader* loader, const Rect& frame) {
    return std::make_shared<FBImageCell>(loader, frame);
}

FBImageCell::FBImageCell(KTImageLoader* loader, const Rect& frame) : View(frame), loader_(loader) {
    imageLayer_ = ImageView::make(bounds());
    imageLayer_->setContentMode(ViewContentMode::ScaleAspectFill);
    imageLayer_->setClipsToBounds(true);
    imageLayer_->setUserInteractionEnabled(false);
    addSubview(imageLayer_);
}

Color FBImageCell::shadowColor() const { return selected_ ? kSelectedShadow : kShadow; }

void FBImageCell::drawContent(BitmapContext& context) const {
    // The shadow around the square: rings that fade outwards over its radius (the cell does not clip).
    const Color shadow = shadowColor();
    const Rect b = bounds();
    constexpr int kRings = 5;
    for (int ring = kRings; ring >= 1; --ring) {
        const float grow = kShadowRadius * static_cast<float>(ring) / kRings;
        Color c = shadow;
        c.alpha = shadow.alpha * 0.35f * (1.0f - static_cast<float>(ring - 1) / kRings);
        context.beginPath();
        context.addRoundedRect(Rect(b.minX() - grow, b.minY() - grow, b.width() + 2 * grow, b.height() + 2 * grow),
                               grow);
        context.setFillColor(c);
        context.fillPath();
    }
}

void FBImageCell::setImageURL(const std::string& url) {
    // A cell still waiting for its picture asks again: the scrolling may have dropped its download.
    if (url == imageURL_ && loaded_) return;
    loaded_ = false;
    // The placeholder shows at once, with no fade.
    imageLayer_->setImage(imageNamed("profile_placeholder"));
    imageURL_ = url;
    if (!loader_ || url.empty()) return;
    std::weak_ptr<View> weak = weak_from_this();
    loader_->getImageAtURL(url, [weak](const std::optional<Error>& error, const std::optional<Image>& image,
                                       const std::string& answered, bool) {
        auto self = std::static_pointer_cast<FBImageCell>(weak.lock());
        if (!self || error || !image || self->imageURL_ != answered) return;
        self->imageLayer_->setImage(*image);
        self->loaded_ = true;
    });
}

}  // namespace mugzap
