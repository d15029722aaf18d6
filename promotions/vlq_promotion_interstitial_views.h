#pragma once
// The parts of the interstitial screen: its top bar with the close button,
// the app (icon, name, rating, price tag), the pager of the description
// and screenshots, and the bottom bar with the download button.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/notification_center.h"
#include "promotions/vlq_grid_view.h"
#include "promotions/vlq_promotion_widgets.h"
#include "promotions/vlq_rating_view.h"

namespace mugzap {

class VLQPromotionInterstitial;
struct VLQPromotionScreenshot;

class VLQPromotionInterstitialTopView : public View {
public:
    static std::shared_ptr<VLQPromotionInterstitialTopView> make(std::function<void()> closeTapped);
    void layout();

private:
    std::shared_ptr<ImageView> bar_, close_;
    std::shared_ptr<Label> title_;
};

class VLQPromotionInterstitialAppView : public View {
public:
    static std::shared_ptr<VLQPromotionInterstitialAppView> make(const VLQPromotionViewServices& services,
                                                                 std::function<void()> appTapped);
    // price: the localised price, empty when there is none to show.
    void showApp(const VLQPromotionInterstitial& app, const std::string& price);
    void layout();
    const std::shared_ptr<Label>& priceLabel() const { return price_; }

private:
    VLQPromotionViewServices services_;
    std::shared_ptr<ImageView> background_, priceTag_, strikethrough_;
    std::shared_ptr<VLQRemoteImageView> icon_;
    std::shared_ptr<Label> name_, price_;
    std::shared_ptr<VLQRatingView> rating_;
};

// One page a screenshot of the orientation shown, after a page of the description when there is one.
class VLQPromotionInterstitialScreenshotsView : public View, public VLQGridViewDataSource {
public:
    static std::shared_ptr<VLQPromotionInterstitialScreenshotsView> make(const VLQPromotionViewServices& services);

    void showInterstitial(std::shared_ptr<VLQPromotionInterstitial> interstitial);
    void layout(bool landscape, bool longScreen);
    const std::shared_ptr<VLQGridView>& gridView() const { return grid_; }
    int pageShown() const { return pageShown_; }

    int numberOfItemsInGridView(VLQGridView&) override;
    int numberOfColumnsInGridView(VLQGridView&) override { return 1; }
    int numberOfRowsPerColumnForGridView(VLQGridView&) override { return 1; }
    std::shared_ptr<VLQGridViewCell> gridViewCellAtIndex(VLQGridView& grid, int index) override;

private:
    bool hasDescriptionPage() const;
    std::string orientation() const;
    // The record of the shown orientation's screenshot, where its loaded picture is kept.
    VLQPromotionScreenshot& screenshotRecord(std::size_t index);

    VLQPromotionViewServices services_;
    std::shared_ptr<VLQGridView> grid_;
    std::shared_ptr<VLQPromotionInterstitial> interstitial_;
    ObserverToken pageChanges_;
    bool landscape_ = false, longScreen_ = false;
    int pageShown_ = 0;
};

class VLQPromotionInterstitialBottomView : public View {
public:
    static std::shared_ptr<VLQPromotionInterstitialBottomView> make(std::function<void()> downloadTapped);
    void layout(bool landscape);

private:
    std::function<void()> downloadTapped_;
    std::shared_ptr<ImageView> button_;
};

}  // namespace mugzap
