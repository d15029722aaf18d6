/*
 * Draws one photo-grid square: a picture view holding the placeholder or the downloaded thumbnail,
 * over a ring shadow whose colour follows the selection. setImageURL shows the placeholder and
 * asks the loader. An answer counts only while the cell still holds the URL it answered for;
 * showImage then swaps the picture in, fading it over the old one when an animator was given.
 * drawContent keeps the shadow as a bitmap keyed by pixel scale, colour and drawing bounds, and
 * copies it onto whole pixels.
 */
#include "photo_sources/fb_image_cell.h"

#include <cmath>

#include "platform/resources/named_image.h"
#include "platform/views/animator.h"
#include "social/graph/kt_image_loader.h"

namespace mugzap {

namespace {
// The selected shadow is fully opaque; the other is black at half opacity, and drawShadow scales
// both down further for each ring.
const Color kSelectedShadow{252 / 255.0f, 134 / 255.0f, 33 / 255.0f, 1.0f};
const Color kShadow{0, 0, 0, 0.5f};
}  // namespace

std::shared_ptr<FBImageCell> FBImageCell::make(KTImageLoader* loader, const Rect& frame, Animator* animator) {
    return std::make_shared<FBImageCell>(loader, frame, animator);
}

namespace {
// Serves both the live picture and the covered one during a fade: aspect-fill and clipped so any
// picture fills the square, and untouchable so taps reach the cell.
std::shared_ptr<ImageView> squareImageView(const Rect& bounds, Image image = {}) {
    auto view = ImageView::make(bounds, std::move(image));
    view->setContentMode(ViewContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
    view->setUserInteractionEnabled(false);
    return view;
}
}  // namespace

FBImageCell::FBImageCell(KTImageLoader* loader, const Rect& frame, Animator* animator)
    : View(frame), loader_(loader), animator_(animator) {
    // The picture layer is not rasterised on its own: the cell's bitmap already holds it.
    setShouldRasterize(true);
    placeholder_ = imageNamed("profile_placeholder");
    imageLayer_ = squareImageView(bounds());
    addSubview(imageLayer_);
}

// Grows the bounds by kShadowRadius on every side: a 75 by 75 cell at the origin gives (-5, -5,
// 85, 85).
Rect FBImageCell::drawingBounds() const {
    const Rect b = bounds();
    return {b.minX() - kShadowRadius, b.minY() - kShadowRadius, b.width() + 2 * kShadowRadius,
            b.height() + 2 * kShadowRadius};
}

Color FBImageCell::shadowColor() const { return selected_ ? kSelectedShadow : kShadow; }

void FBImageCell::drawShadow(BitmapContext& context) const {
    // Rings that fade outwards over the shadow's radius (the cell does not clip).
    const Color shadow = shadowColor();
    const Rect b = bounds();
    constexpr int kRings = 5;
    // Outermost ring first, so each smaller, stronger ring is painted over the larger ones and the
    // overlapping fills darken towards the square; for the unselected shadow ring 5 grows 5 points
    // at alpha 0.5 × 0.35 × 0.2 = 0.035, ring 1 grows 1 point at 0.175.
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

void FBImageCell::drawContent(BitmapContext& context) const {
    const AffineTransform device = context.deviceTransform();
    // A cached bitmap can only be copied pixel for pixel under an equal, positive scale; any
    // rotation, skew or uneven scale draws the rings straight into the context.
    if (device.b != 0 || device.c != 0 || device.a <= 0 || device.a != device.d) {
        drawShadow(context);
        return;
    }
    // The shadow is drawn once for the pixel density and colour, then copied.
    const Rect area = drawingBounds();
    const Color colour = shadowColor();
    if (shadow_.isNull() || shadowScale_ != device.a || shadowColour_ != colour || !(shadowArea_ == area)) {
        // At scale 2 the 85-point area becomes a 170 by 170 pixel bitmap, and the translation
        // moves the area's corner (-5, -5) to the bitmap's origin.
        BitmapContext drawn = BitmapContext::imageContext({area.width() * device.a, area.height() * device.a});
        drawn.scaleCTM(device.a, device.a);
        drawn.translateCTM(-area.minX(), -area.minY());
        drawShadow(drawn);
        shadow_ = drawn.makeImage();
        shadowScale_ = device.a;
        shadowColour_ = colour;
        shadowArea_ = area;
    }
    const Point origin = device.apply(area.origin);
    context.drawBitmapAtPixel(shadow_.bitmap(), static_cast<int>(std::lround(origin.x)),
                              static_cast<int>(std::lround(origin.y)));
}

void FBImageCell::setImageURL(const std::string& url) {
    // A cell still waiting for its picture asks again: the scrolling may have dropped its download.
    if (url == imageURL_ && loaded_) return;
    loaded_ = false;
    // The placeholder shows at once, with no fade.
    endFade();
    imageLayer_->setImage(placeholder_);
    imageURL_ = url;
    // With no loader or an empty URL the placeholder stays, yet imageURL_ has already changed, so
    // a late answer for the old URL is dropped.
    if (!loader_ || url.empty()) return;
    std::weak_ptr<View> weak = weak_from_this();
    loader_->getImageAtURL(url, [weak](const std::optional<Error>& error, const std::optional<Image>& image,
                                       const std::string& answered, bool) {
        auto self = std::static_pointer_cast<FBImageCell>(weak.lock());
        // The weak pointer drops answers for a destroyed cell; the URL check drops answers for a
        // URL the cell no longer shows, as after a reused cell was refilled.
        if (!self || error || !image || self->imageURL_ != answered) return;
        self->showImage(*image);
    });
}

void FBImageCell::showImage(const Image& image) {
    endFade();
    loaded_ = true;
    if (!animator_) {
        imageLayer_->setImage(image);
        return;
    }
    // The picture it replaces stays under it while it fades in.
    fadingOut_ = squareImageView(bounds(), imageLayer_->image());
    // Index 0 puts the covered picture under imageLayer_, which starts transparent and is animated
    // to full opacity.
    insertSubviewAtIndex(fadingOut_, 0);
    imageLayer_->setImage(image);
    imageLayer_->setAlpha(0);
    std::weak_ptr<View> weak = weak_from_this();
    std::weak_ptr<ImageView> covered = fadingOut_;
    animator_->animate(
        *this, kImageFadeDuration, [this] { imageLayer_->setAlpha(1); },
        [weak, covered](bool) {
            auto self = std::static_pointer_cast<FBImageCell>(weak.lock());
            // A later picture may have started a fade of its own meanwhile.
            if (self && self->fadingOut_ && self->fadingOut_ == covered.lock()) self->endFade();
        });
}

void FBImageCell::endFade() {
    // Clears the picture view's animations and shows it fully, then drops the covered picture if a
    // fade left one.
    if (animator_) animator_->removeAllAnimations(*imageLayer_);
    imageLayer_->setAlpha(1);
    if (!fadingOut_) return;
    fadingOut_->removeFromSuperview();
    fadingOut_.reset();
}

}  // namespace mugzap
