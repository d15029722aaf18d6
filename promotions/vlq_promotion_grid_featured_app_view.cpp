/*
 * Shows the grid's featured app over a background that scrolls in parallax with the app list. make
 * builds the image views, labels, rating and button once, and showGrid fills them from a
 * VLQPromotionGrid. followList subscribes to the list's offset notifications, and moveBackground
 * shifts the oversized background by a fraction of each offset. layout positions every part for
 * the current bounds and orientation. It also reapplies the last offset, so the background keeps
 * its place when the size changes.
 */
#include "promotions/vlq_promotion_grid_featured_app_view.h"

#include "promotions/vlq_grid_view.h"
#include "sdk/promotions/vlq_promotion_grid.h"

namespace mugzap {

namespace {
constexpr float kParallaxFactor = -0.06f;
constexpr float kOverhang = 80, kOverhangPerPage = 20;
constexpr float kMargin = 12;
}  // namespace

float vlqParallaxBackgroundX(float offsetX, int pageCount) {
    // The background is kOverhang plus kOverhangPerPage per page wider than the view. It starts
    // centred, with half the extra on each side, and moves left 0.06 point per point scrolled.
    // With three pages the extra is 140, so offset 0 gives -70 and offset 640 gives -38.4 - 70 =
    // -108.4.
    return offsetX * kParallaxFactor - (kOverhang + kOverhangPerPage * static_cast<float>(pageCount)) * 0.5f;
}

std::shared_ptr<VLQPromotionGridFeaturedAppView> VLQPromotionGridFeaturedAppView::make(
    const VLQPromotionViewServices& services, std::function<void()> appLinkTapped) {
    auto view = std::make_shared<VLQPromotionGridFeaturedAppView>(std::move(appLinkTapped));
    view->services_ = services;
    // Clipping hides the background's overhang.
    view->setClipsToBounds(true);
    view->background_ = VLQRemoteImageView::make(vlqPromotionImage("promotion_background"));
    view->gradient_ =
        VLQRemoteImageView::make(vlqPromotionImage("promotion_grid_feature_gradient"), ViewContentMode::ScaleToFill);
    view->sideLeft_ = ImageView::make({}, vlqPromotionImage("promotion_grid_side_gradient_left"));
    view->sideRight_ = ImageView::make({}, vlqPromotionImage("promotion_grid_side_gradient_right"));
    view->icon_ =
        VLQRemoteImageView::make(vlqPromotionImage("promotion_feature_icon"), ViewContentMode::ScaleAspectFit);
    const Color white{1, 1, 1, 1};
    view->name_ = vlqLabel("", "HelveticaNeue-Bold", 17, white);
    view->name_->setShadow(Color{0, 0, 0, 0.5f}, {0, 1});
    view->headline_ = vlqLabel("", "HelveticaNeue", 12, white, TextAlignment::Left, 0);
    view->headline_->setShadow(Color{0, 0, 0, 0.5f}, {0, 1});
    view->rating_ = vlqPromotionRatingView();
    std::weak_ptr<VLQPromotionGridFeaturedAppView> weak = view;
    // One handler serves both the button and the icon tap. It does nothing once the view is gone
    // or when there is no callback.
    auto tapped = [weak] {
        if (auto self = weak.lock(); self && self->appLinkTapped_) self->appLinkTapped_();
    };
    view->button_ = vlqTitledButton("promotion_grid_button", "Free", "HelveticaNeue-Bold", 13, tapped);
    for (const std::shared_ptr<View>& part :
         std::initializer_list<std::shared_ptr<View>>{view->background_, view->gradient_, view->sideLeft_,
                                                      view->sideRight_, view->icon_, view->name_, view->rating_,
                                                      view->headline_, view->button_})
        view->addSubview(part);
    vlqOnTap(view->icon_, tapped);
    return view;
}

void VLQPromotionGridFeaturedAppView::showGrid(const VLQPromotionGrid& grid) {
    background_->load(services_, grid.backgroundURL());
    icon_->load(services_, grid.iconURL());
    name_->setText(grid.name());
    icon_->setAccessibility(AccessibleRole::Button, grid.name(), "Opens the app's store page");
    headline_->setText(grid.headline());
    rating_->setRating(grid.rating());
}

void VLQPromotionGridFeaturedAppView::followList(const VLQGridView& list) {
    // The count is at least one page, so the background is never sized for zero pages.
    pageCount_ = std::max(1, list.numberOfPages());
    std::weak_ptr<VLQPromotionGridFeaturedAppView> weak =
        std::static_pointer_cast<VLQPromotionGridFeaturedAppView>(shared_from_this());
    // Each call replaces the stored token with a new subscription to this list's offset changes.
    offsetChanges_ = NotificationCenter::defaultCenter().addObserver(
        kVLQGridViewOffsetDidChange, &list, [weak](const Notification& note) {
            auto self = weak.lock();
            const auto& offset = note.userInfo.value(kVLQGridViewOffsetKey, nlohmann::json::array());
            // The offset arrives as a two-element array with x first. Any other shape is ignored.
            if (self && offset.is_array() && offset.size() == 2) self->moveBackground(offset[0].get<float>());
        });
    // Syncs with the list's current offset at once, without waiting for a scroll.
    moveBackground(list.scrollView()->contentOffset().x);
}

void VLQPromotionGridFeaturedAppView::moveBackground(float offsetX) {
    offsetX_ = offsetX;
    const Size size = bounds().size;
    // The background is wider by the same extra that vlqParallaxBackgroundX halves, so at offset 0
    // the overhang is equal on both sides.
    const float width = size.width + kOverhang + kOverhangPerPage * static_cast<float>(pageCount_);
    background_->setFrame({vlqParallaxBackgroundX(offsetX, pageCount_), 0, width, size.height});
}

void VLQPromotionGridFeaturedAppView::layout(bool landscape) {
    landscape_ = landscape;
    const Size size = bounds().size;
    moveBackground(offsetX_);
    gradient_->setFrame(Rect({0, 0}, size));
    sideLeft_->setFrame({0, 0, sideLeft_->image().size().width, size.height});
    sideRight_->setFrame(
        {size.width - sideRight_->image().size().width, 0, sideRight_->image().size().width, size.height});
    // The placeholder follows the orientation only until the remote icon has loaded, so a loaded
    // icon is never replaced.
    if (!icon_->loaded())
        icon_->setImage(vlqPromotionImage(landscape ? "promotion_feature_icon_small" : "promotion_feature_icon"));
    const float iconSide = landscape ? 57 : 72;
    // Centres the icon with 34 points below it, never nearer the top than kMargin. An upright
    // height of 200 gives (200 - 72 - 34) / 2 = 47.
    const float top = std::max(kMargin, (size.height - iconSide - 34) / 2);
    icon_->setFrame({kMargin, top, iconSide, iconSide});
    // Text starts one margin right of the icon: at 96 upright and 81 in landscape.
    const float textX = kMargin * 2 + iconSide;
    const Size button = button_->image().size();
    name_->setFrame({textX, top, size.width - textX - kMargin, 22});
    rating_->setFrame({textX, top + 24, 80, 14});
    // The button's bottom lines up with the icon's bottom.
    button_->setFrame({textX, top + iconSide - button.height, button.width, button.height});
    // Stretches the button's subviews, such as its title, over its new bounds.
    for (const auto& sub : button_->subviews()) sub->setFrame(button_->bounds());
    // The headline runs the full width below the icon and takes the rest of the height.
    headline_->setFrame({kMargin, top + iconSide + 6, size.width - 2 * kMargin, size.height - top - iconSide - 8});
}

}  // namespace mugzap
