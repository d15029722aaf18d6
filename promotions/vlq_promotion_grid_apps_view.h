#pragma once
// The grid's list of apps: a paged grid of app cells (icon, "n. name", and a
// check mark on the apps already installed), three columns by two rows
// upright, one row of five (six on a long screen) in landscape.

#include <functional>
#include <memory>
#include <vector>

#include "promotions/vlq_grid_view.h"
#include "promotions/vlq_promotion_widgets.h"

namespace mugzap {

class VLQPromotionApp;

struct VLQGridShape {
    int columns, rows;
};
// The list's columns and rows for the screen: landscape, and the long side over 480 points.
VLQGridShape vlqAppsGridShape(bool landscape, bool longScreen);

class VLQPromotionAppView : public VLQGridViewCell {
public:
    inline static constexpr const char* kReuseIdentifier = "VLQPromotionAppView";
    static std::shared_ptr<VLQPromotionAppView> make();
    using VLQGridViewCell::VLQGridViewCell;

    // Shows the app at its 1-based position in the list.
    void showApp(const VLQPromotionApp& app, int position, bool installed, const VLQPromotionViewServices& services);
    const std::shared_ptr<Label>& title() const { return title_; }
    const std::shared_ptr<VLQRemoteImageView>& icon() const { return icon_; }
    const std::shared_ptr<ImageView>& check() const { return check_; }

private:
    std::shared_ptr<VLQRemoteImageView> icon_;
    std::shared_ptr<Label> title_;
    std::shared_ptr<ImageView> check_;
};

class VLQPromotionGridAppsView : public View, public VLQGridViewDataSource {
public:
    // appLinkTapped gets the 1-based position of the app tapped.
    static std::shared_ptr<VLQPromotionGridAppsView> make(const VLQPromotionViewServices& services,
                                                          std::function<void(int position)> appLinkTapped);
    explicit VLQPromotionGridAppsView(std::function<void(int)> appLinkTapped)
        : appLinkTapped_(std::move(appLinkTapped)) {}

    void showApps(std::vector<std::shared_ptr<VLQPromotionApp>> apps);
    void layout(bool landscape, bool longScreen);
    const std::shared_ptr<VLQGridView>& gridView() const { return grid_; }

    int numberOfItemsInGridView(VLQGridView&) override { return static_cast<int>(apps_.size()); }
    int numberOfColumnsInGridView(VLQGridView&) override { return shape_.columns; }
    int numberOfRowsPerColumnForGridView(VLQGridView&) override { return shape_.rows; }
    std::shared_ptr<VLQGridViewCell> gridViewCellAtIndex(VLQGridView& grid, int index) override;

private:
    VLQPromotionViewServices services_;
    std::function<void(int)> appLinkTapped_;
    std::shared_ptr<VLQGridView> grid_;
    std::vector<std::shared_ptr<VLQPromotionApp>> apps_;
    VLQGridShape shape_{3, 2};
};

}  // namespace mugzap
