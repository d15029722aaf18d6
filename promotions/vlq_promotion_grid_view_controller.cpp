/*
 * Runs the grid promotion's screen on top of VLQPromotionViewController. buildContent creates the
 * background, top bar, featured app, app list and bottom bar, and routes their taps through weak
 * callbacks into the controller. layoutContent splits the content view's height among these parts
 * on each layout. reloadWithPromotion stores the promotion and passes it to the featured view and
 * the list. Taps from either one reach appLinkTapped as a position, with 0 for the featured app.
 */
#include "promotions/vlq_promotion_grid_view_controller.h"

#include <algorithm>

#include "platform/runtime/weak_callback.h"
#include "promotions/vlq_promotion_grid_apps_view.h"
#include "promotions/vlq_promotion_grid_bars.h"
#include "promotions/vlq_promotion_grid_featured_app_view.h"
#include "sdk/promotions/vlq_promotion_grid.h"

namespace mugzap {

namespace {
constexpr float kBottomHeight = 26;
constexpr float kLongScreenSide = 480;
}  // namespace

std::shared_ptr<VLQPromotionGridViewController> VLQPromotionGridViewController::make(
    std::shared_ptr<VLQPromotionGrid> grid, std::weak_ptr<View> host, bool openAutomatically, bool pullable,
    Size pullHandleSize, VLQPromotionViewServices services) {
    // The shared_ptr owns the controller before loadView runs, so shared_from_this has an owner in
    // any code loadView reaches.
    std::shared_ptr<VLQPromotionGridViewController> controller(
        new VLQPromotionGridViewController(std::move(grid), std::move(host), openAutomatically, pullable,
                                           pullHandleSize, std::move(services)));
    controller->loadView();
    return controller;
}

std::shared_ptr<VLQPromotionGrid> VLQPromotionGridViewController::grid() const {
    return std::dynamic_pointer_cast<VLQPromotionGrid>(promotion());
}

Size VLQPromotionGridViewController::customPullHandleSize() const {
    // Before the view exists, the host's width is used: a width of 320 gives a handle of 279 by
    // 35.
    const float width = view() ? view()->bounds().size.width : hostSize().width;
    return {width - VLQPromotionGridTopView::kButtonWidth, VLQPromotionGridTopView::kHeight};
}

void VLQPromotionGridViewController::buildContent() {
    std::weak_ptr<VLQPromotionGridViewController> weak =
        std::static_pointer_cast<VLQPromotionGridViewController>(shared_from_this());
    background_ = VLQRemoteImageView::make(vlqPromotionImage("promotion_background"));
    // this is passed as the sender that the top bar matches its notifications against.
    top_ = VLQPromotionGridTopView::make(
        this, weakCallback(weak, [](VLQPromotionGridViewController& self) { self.openPromotionButtonTapped(); }),
        weakCallback(weak, [](VLQPromotionGridViewController& self) { self.closePromotionButtonTapped(); }));
    featured_ =
        VLQPromotionGridFeaturedAppView::make(services(), weakCallback(weak, [](VLQPromotionGridViewController& self) {
                                                  self.appLinkTapped(0);
                                              }));
    apps_ = VLQPromotionGridAppsView::make(services(), weakCallback(weak, [](VLQPromotionGridViewController& self,
                                                                             int at) { self.appLinkTapped(at); }));
    bottom_ = VLQPromotionGridBottomView::make();
    // Parts are added back to front, with top_ last, so the bar lies over the others.
    for (const std::shared_ptr<View>& part :
         std::initializer_list<std::shared_ptr<View>>{background_, featured_, apps_, bottom_, top_})
        contentView()->addSubview(part);
    reloadWithPromotion(grid());
}

void VLQPromotionGridViewController::layoutContent() {
    const Size size = contentView()->bounds().size;
    const bool landscape = size.width > size.height;
    // A long screen is one with a side over 480 points, such as a 568-point screen.
    const bool longScreen = std::max(size.width, size.height) > kLongScreenSide;
    const float top = VLQPromotionGridTopView::kHeight;
    const float rest = std::max(0.0f, size.height - top - kBottomHeight);
    // At 320 by 480 upright: rest = 480 - 35 - 26 = 419, featured = min(200, 175.98) = 175.98, and
    // the list gets 243.02.
    const float featured = landscape ? rest * 0.45f : std::min(200.0f, rest * 0.42f);
    background_->setFrame(Rect({0, 0}, size));
    top_->setFrame({0, 0, size.width, top});
    top_->layout(landscape, longScreen);
    featured_->setFrame({0, top, size.width, featured});
    featured_->layout(landscape);
    apps_->setFrame({0, top + featured, size.width, rest - featured});
    apps_->layout(landscape, longScreen);
    // Runs after the list's layout, so the page count it reads reflects the new shape and frame.
    featured_->followList(*apps_->gridView());
    bottom_->setFrame({0, size.height - kBottomHeight, size.width, kBottomHeight});
    bottom_->layout();
}

void VLQPromotionGridViewController::reloadWithPromotion(const std::shared_ptr<VLQPromotionGrid>& grid) {
    // A null promotion leaves the screen as it was.
    if (!grid) return;
    setPromotion(grid);
    featured_->showGrid(*grid);
    apps_->showApps(grid->apps());
    // The list has changed, so the background follows it again with the new page count.
    featured_->followList(*apps_->gridView());
}

void VLQPromotionGridViewController::appLinkTapped(int position) {
    auto shown = grid();
    if (!shown) return;
    std::shared_ptr<VLQPromotionApp> app = shown;
    // Any position not above 0 opens the featured app, which is the grid itself. Positions past
    // the end of the list are dropped.
    if (position > 0) {
        if (static_cast<std::size_t>(position) > shown->apps().size()) return;
        app = shown->apps()[static_cast<std::size_t>(position - 1)];
    }
    // The position is passed in the link's parameters along with the promotion type.
    openLinkForApp(app, {{"promotion_type", "grid"}, {"position", position}});
}

}  // namespace mugzap
