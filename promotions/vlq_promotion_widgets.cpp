/*
 * Builds the pieces the promotion screens share: labels that take no touches, image buttons with a
 * shadowed white title over their picture, a star row set up for half ratings, and a tap helper.
 * VLQRemoteImageView records the last URL it was asked for and drops any reply for another URL, so
 * only the newest load can replace the placeholder. On screen it keeps one pre-scaled copy of its
 * picture and remakes it only when the picture or the pixel size changes, then places that copy on
 * whole pixels.
 */
#include "promotions/vlq_promotion_widgets.h"

#include <cmath>

#include "platform/graphics/upright_bitmap.h"

#include "platform/views/gesture_recognizer.h"

namespace mugzap {

std::shared_ptr<Label> vlqLabel(const std::string& text, const std::string& font, float size, const Color& color,
                                TextAlignment alignment, int lines) {
    auto label = Label::make();
    label->setText(text);
    label->setFont(font, size);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setNumberOfLines(lines);
    // With interaction off, taps on the label reach the view beneath it, as on the titled button
    // below.
    label->setUserInteractionEnabled(false);
    return label;
}

std::shared_ptr<ImageView> vlqTitledButton(const std::string& pictureName, const std::string& title,
                                           const std::string& font, float size, std::function<void()> action) {
    // The pressed picture's name is the normal one's with "_pressed" added, so "install" pairs
    // with "install_pressed".
    auto button =
        imageButton(vlqPromotionImage(pictureName), vlqPromotionImage(pictureName + "_pressed"), std::move(action));
    auto label = vlqLabel(title, font, size, {1, 1, 1, 1}, TextAlignment::Center);
    label->setShadow(Color{0, 0, 0, 0.35f}, {0, -1});
    // The label takes the button's bounds as they are now, so the centred title sits over the
    // middle of the picture.
    label->setFrame(button->bounds());
    button->addSubview(label);
    button->setAccessibility(AccessibleRole::Button, title);
    return button;
}

std::shared_ptr<VLQRemoteImageView> VLQRemoteImageView::make(Image placeholder, ViewContentMode mode) {
    auto view = std::make_shared<VLQRemoteImageView>(Rect{}, std::move(placeholder));
    view->setContentMode(mode);
    // Only aspect fill can draw past the bounds, so only that mode clips.
    view->setClipsToBounds(mode == ViewContentMode::ScaleAspectFill);
    return view;
}

void VLQRemoteImageView::load(const VLQPromotionViewServices& services, const std::string& url) {
    url_ = url;
    // Cleared before asking, so loaded() is false until this URL's picture arrives, even if an
    // earlier one had loaded.
    loaded_ = false;
    if (url.empty() || !services.loadImage) return;
    // A weak pointer keeps the pending load from holding the view alive; if the view is gone when
    // the picture comes, the reply is dropped.
    std::weak_ptr<VLQRemoteImageView> weak = std::static_pointer_cast<VLQRemoteImageView>(shared_from_this());
    services.loadImage(url, [weak, url](Image image) {
        auto self = weak.lock();
        // A reply for an earlier URL, or a null image, leaves the view untouched, so a failed load
        // keeps the placeholder.
        if (!self || self->url_ != url || image.isNull()) return;
        self->loaded_ = true;
        self->setImage(std::move(image));
    });
}

std::shared_ptr<VLQRatingView> vlqPromotionRatingView() {
    auto rating = VLQRatingView::make();
    rating->setFullImage(vlqPromotionImage("promotion_star"));
    rating->setEmptyImage(vlqPromotionImage("promotion_star_empty"));
    rating->setAllowHalfStarRatings(true);
    rating->setHorizontalAlignment(0);
    rating->setPadding(1);
    return rating;
}

void VLQRemoteImageView::drawContentOnScreen(BitmapContext& context) const {
    const AffineTransform ctm = context.ctm();
    // Turned or sheared, the copy would not cover whole pixels: drawn as any image view draws.
    if (image().isNull() || ctm.b != 0 || ctm.c != 0) return ImageView::drawContentOnScreen(context);
    const Rect rect = contentRect(contentMode(), image().size(), bounds());
    // Pixel size is points times the scale on each axis, rounded: 100.4 points at scale 2 give 201
    // pixels.
    const float pw = std::round(rect.width() * std::fabs(ctm.a)), ph = std::round(rect.height() * std::fabs(ctm.d));
    if (pw < 1 || ph < 1) return;
    // The copy is remade only when the bitmap or the pixel size changed, so frames at the same
    // scale reuse it.
    if (renditionOf_ != image().sharedBitmap() || rendition_.size() != Size{pw, ph}) {
        BitmapContext scaled = BitmapContext::imageContext({pw, ph});
        scaled.setInterpolationQuality(InterpolationQuality::High);
        drawImageUpright(scaled, image(), Rect(0, 0, pw, ph));
        rendition_ = scaled.makeImage();
        renditionOf_ = image().sharedBitmap();
    }
    // The copy's corner on the nearest pixel corner: a shift of less than half a pixel nobody sees.
    const Point corner = ctm.apply(Point{rect.minX(), rect.minY()});
    const Point snapped{std::round(corner.x), std::round(corner.y)};
    // The origin moves by the snapping shift turned back into points: a corner at x 10.3 pixels
    // snaps to 10, and at scale 2 the origin moves 0.15 points left; the size is pw over the
    // scale, so the copy maps exactly onto pw pixels.
    const Rect placed(rect.minX() + (snapped.x - corner.x) / ctm.a, rect.minY() + (snapped.y - corner.y) / ctm.d,
                      pw / std::fabs(ctm.a), ph / std::fabs(ctm.d));
    drawImageUpright(context, rendition_, placed);
}

void vlqOnTap(const std::shared_ptr<View>& view, std::function<void()> action) {
    view->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([action = std::move(action)](GestureRecognizer&) { action(); }));
}

}  // namespace mugzap
