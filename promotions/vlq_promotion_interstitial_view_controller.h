#pragma once
// The interstitial promotion's screen, presented over the host: one app with
// its price, rating, description and screenshots, and a download button.

#include <memory>

#include "promotions/vlq_promotion_view_controller.h"

namespace mugzap {

class ImageView;
class VLQPromotionInterstitial;
class VLQPromotionInterstitialTopView;
class VLQPromotionInterstitialAppView;
class VLQPromotionInterstitialScreenshotsView;
class VLQPromotionInterstitialBottomView;

class VLQPromotionInterstitialViewController : public VLQPromotionViewController {
public:
    static std::shared_ptr<VLQPromotionInterstitialViewController> make(
        std::shared_ptr<VLQPromotionInterstitial> interstitial, std::weak_ptr<View> host, bool openAutomatically,
        bool pullable, Size pullHandleSize, VLQPromotionViewServices services);

    // The app or its download button was tapped.
    void appLinkTapped();

    const std::shared_ptr<VLQPromotionInterstitialAppView>& appView() const { return app_; }
    const std::shared_ptr<VLQPromotionInterstitialScreenshotsView>& screenshotsView() const { return screenshots_; }

protected:
    using VLQPromotionViewController::VLQPromotionViewController;
    void buildContent() override;
    void layoutContent() override;

private:
    std::shared_ptr<ImageView> background_;
    std::shared_ptr<VLQPromotionInterstitialTopView> top_;
    std::shared_ptr<VLQPromotionInterstitialAppView> app_;
    std::shared_ptr<VLQPromotionInterstitialScreenshotsView> screenshots_;
    std::shared_ptr<VLQPromotionInterstitialBottomView> bottom_;
};

}  // namespace mugzap
