/*
 * Builds the paged list of apps shown below the featured app. VLQPromotionGridAppsView is the data
 * source of its own VLQGridView: it answers the item count from apps_, the columns and rows from
 * shape_, and a built or reused VLQPromotionAppView for each index. showApps must run before the
 * grid asks for cells. layout sets shape_ before the grid lays out again. A cell's tap reports the
 * 1-based position of the item the cell shows at that moment.
 */
#include "promotions/vlq_promotion_grid_apps_view.h"

#include <cstdio>

#include "platform/host/url_opening.h"
#include "sdk/promotions/vlq_promotion_app.h"

namespace mugzap {

namespace {
// The icon is centred across the cell, the title's kTitleHeight sits below it, and the check
// overlaps the icon's top right corner.
constexpr float kIconSide = 57;
constexpr float kCheckSide = 18;
constexpr float kTitleHeight = 30;
}  // namespace

VLQGridShape vlqAppsGridShape(bool landscape, bool longScreen) {
    // Upright gives 3 columns by 2 rows, six apps a page. Landscape gives one row of 5, or 6 when
    // longScreen.
    if (!landscape) return {3, 2};
    return {longScreen ? 6 : 5, 1};
}

std::shared_ptr<VLQPromotionAppView> VLQPromotionAppView::make() {
    return std::make_shared<VLQPromotionAppView>(Rect{}, kReuseIdentifier);
}

void VLQPromotionAppView::showApp(const VLQPromotionApp& app, int position, bool installed,
                                  const VLQPromotionViewServices& services) {
    // A cell from the queue starts with an empty content view: it is filled again here.
    const Size size = bounds().size;
    contentView()->setFrame(Rect({0, 0}, size));
    contentView()->setUserInteractionEnabled(false);
    // Centres icon plus title vertically and never goes above 0. A cell 100 points tall gives top
    // = (100 - 57 - 30) / 2 = 6.5.
    const float top = std::max(0.0f, (size.height - kIconSide - kTitleHeight) / 2);
    icon_ = VLQRemoteImageView::make(vlqPromotionImage("promotion_grid_icon"), ViewContentMode::ScaleAspectFit);
    icon_->setFrame({(size.width - kIconSide) / 2, top, kIconSide, kIconSide});
    icon_->load(services, app.iconURL());
    char text[512];
    // Numbers the title from position, so index 0 shows as "1. name". snprintf cuts longer text to
    // the 511 bytes the buffer holds.
    std::snprintf(text, sizeof text, "%d. %s", position, app.name().c_str());
    title_ = vlqLabel(text, "HelveticaNeue-Medium", 11, {1, 1, 1, 1}, TextAlignment::Center, 0);
    title_->setShadow(Color{0, 0, 0, 0.6f}, {0, 1});
    title_->setFrame({2, top + kIconSide + 2, size.width - 4, kTitleHeight});
    check_ = ImageView::make({}, vlqPromotionImage("promotion_grid_check"));
    // The check straddles the icon's top right corner, 4 points beyond it to the right and above.
    check_->setFrame({icon_->frame().maxX() - kCheckSide + 4, top - 4, kCheckSide, kCheckSide});
    check_->setHidden(!installed);
    setAccessibility(AccessibleRole::Cell, app.name(), installed ? "Installed" : "");
    for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{icon_, title_, check_})
        contentView()->addSubview(part);
}

std::shared_ptr<VLQPromotionGridAppsView> VLQPromotionGridAppsView::make(const VLQPromotionViewServices& services,
                                                                         std::function<void(int)> appLinkTapped) {
    auto view = std::make_shared<VLQPromotionGridAppsView>(std::move(appLinkTapped));
    view->services_ = services;
    view->grid_ = VLQGridView::make({}, services.animator);
    view->addSubview(view->grid_);
    return view;
}

void VLQPromotionGridAppsView::showApps(std::vector<std::shared_ptr<VLQPromotionApp>> apps) {
    apps_ = std::move(apps);
    // apps_ is replaced before the grid gets its data source, so the count and cells it asks for
    // come from the new list.
    grid_->setDataSource(std::static_pointer_cast<VLQPromotionGridAppsView>(shared_from_this()));
}

void VLQPromotionGridAppsView::layout(bool landscape, bool longScreen) {
    // shape_ must be set before the grid lays out, because the column and row callbacks read it.
    shape_ = vlqAppsGridShape(landscape, longScreen);
    grid_->setFrameAndLayout(bounds());
}

std::shared_ptr<VLQGridViewCell> VLQPromotionGridAppsView::gridViewCellAtIndex(VLQGridView& grid, int index) {
    auto reused = std::static_pointer_cast<VLQPromotionAppView>(
        grid.dequeueReusableCellWithIdentifier(VLQPromotionAppView::kReuseIdentifier));
    auto cell = reused ? reused : VLQPromotionAppView::make();
    const Size item = grid.itemSize();
    cell->setFrame(Rect({0, 0}, item));
    const auto& app = apps_[static_cast<std::size_t>(index)];
    // Without URL services, no app counts as installed.
    const bool installed = services_.urls && app->isURLSchemeRegistered(*services_.urls);
    cell->showApp(*app, index + 1, installed, services_);
    // Only a new cell gets a tap handler. A reused cell keeps the handler it got when it was made.
    if (!reused) {
        std::weak_ptr<VLQPromotionGridAppsView> weak =
            std::static_pointer_cast<VLQPromotionGridAppsView>(shared_from_this());
        std::weak_ptr<VLQPromotionAppView> weakCell = cell;
        // Both captures are weak, so the handler held by the cell keeps neither the cell nor the
        // list alive.
        vlqOnTap(cell, [weak, weakCell] {
            auto self = weak.lock();
            auto shown = weakCell.lock();
            if (!self || !shown || !self->appLinkTapped_) return;
            // The index comes from the cell's frame at tap time rather than being captured, so a
            // reused cell reports the item it shows now. A negative index is ignored.
            const int at = self->grid_->itemIndexForOrigin(shown->frame().origin);
            if (at >= 0) self->appLinkTapped_(at + 1);
        });
    }
    return cell;
}

}  // namespace mugzap
