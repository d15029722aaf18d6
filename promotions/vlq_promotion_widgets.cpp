#include "promotions/vlq_promotion_widgets.h"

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
    label->setUserInteractionEnabled(false);
    return label;
}

std::shared_ptr<ImageView> vlqTitledButton(const std::string& pictureName, const std::string& title,
                                           const std::string& font, float size, std::function<void()> action) {
    auto button =
        imageButton(vlqPromotionImage(pictureName), vlqPromotionImage(pictureName + "_pressed"), std::move(action));
    auto label = vlqLabel(title, font, size, {1, 1, 1, 1}, TextAlignment::Center);
    label->setShadow(Color{0, 0, 0, 0.35f}, {0, -1});
    label->setFrame(button->bounds());
    button->addSubview(label);
    return button;
}

std::shared_ptr<VLQRemoteImageView> VLQRemoteImageView::make(Image placeholder, ViewContentMode mode) {
    auto view = std::make_shared<VLQRemoteImageView>(Rect{}, std::move(placeholder));
    view->setContentMode(mode);
    view->setClipsToBounds(mode == ViewContentMode::ScaleAspectFill);
    return view;
}

void VLQRemoteImageView::load(const VLQPromotionViewServices& services, const std::string& url) {
    url_ = url;
    loaded_ = false;
    if (url.empty() || !services.loadImage) return;
    std::weak_ptr<VLQRemoteImageView> weak = std::static_pointer_cast<VLQRemoteImageView>(shared_from_this());
    services.loadImage(url, [weak, url](Image image) {
        auto self = weak.lock();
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

void vlqOnTap(const std::shared_ptr<View>& view, std::function<void()> action) {
    view->addGestureRecognizer(
        std::make_shared<TapGestureRecognizer>([action = std::move(action)](GestureRecognizer&) { action(); }));
}

}  // namespace mugzap
