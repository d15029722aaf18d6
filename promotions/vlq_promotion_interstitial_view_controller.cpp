/*
 * Runs the interstitial promotion's screen. buildContent creates the background, top bar, app
 * view, screenshot pages and bottom bar. layoutContent stacks them upright, or splits them into
 * two columns in landscape. The app view and bottom bar share one weak tap callback that opens the
 * promotion's own link. The top bar's callback closes the promotion.
 */
#include "promotions/vlq_promotion_interstitial_view_controller.h"

#include <algorithm>

#include "platform/runtime/weak_callback.h"
#include "promotions/vlq_promotion_interstitial_views.h"
#include "sdk/promotions/vlq_promotion_interstitial.h"

namespace mugzap {

namespace {
constexpr float kTopHeight = 44;
constexpr float kAppHeight = 100;
constexpr float kBottomHeight = 72;
constexpr float kLongScreenSide = 480;
}  // namespace

std::shared_ptr<VLQPromotionInterstitialViewController> VLQPromotionInterstitialViewController::make(
    std::shared_ptr<VLQPromotionInterstitial> interstitial, std::weak_ptr<View> host, bool openAutomatically,
    bool pullable, Size pullHandleSize, VLQPromotionViewServices services) {
    std::shared_ptr<VLQPromotionInterstitialViewController> controller(
        new VLQPromotionInterstitialViewController(std::move(interstitial), std::move(host), openAutomatically,
                                                   pullable, pullHandleSize, std::move(services)));
    controller->loadView();
    return controller;
}

void VLQPromotionInterstitialViewController::buildContent() {
    std::weak_ptr<VLQPromotionInterstitialViewController> weak =
        std::static_pointer_cast<VLQPromotionInterstitialViewController>(shared_from_this());
    // This single callback holds the controller weakly and serves both the app view and the bottom
    // bar.
    auto tapped = weakCallback(weak, [](VLQPromotionInterstitialViewController& self) { self.appLinkTapped(); });
    background_ = VLQRemoteImageView::make(vlqPromotionImage("promotion_background"));
    top_ = VLQPromotionInterstitialTopView::make(
        weakCallback(weak, [](VLQPromotionInterstitialViewController& self) { self.closePromotionButtonTapped(); }));
    app_ = VLQPromotionInterstitialAppView::make(services(), tapped);
    screenshots_ = VLQPromotionInterstitialScreenshotsView::make(services());
    bottom_ = VLQPromotionInterstitialBottomView::make(tapped);
    for (const std::shared_ptr<View>& part :
         std::initializer_list<std::shared_ptr<View>>{background_, app_, screenshots_, bottom_, top_})
        contentView()->addSubview(part);
    // Content is filled only when the promotion is an interstitial; otherwise the parts stay
    // empty.
    if (auto interstitial = std::dynamic_pointer_cast<VLQPromotionInterstitial>(promotion())) {
        app_->showApp(*interstitial, interstitial->localizedPrice(services().localeIdentifier));
        screenshots_->showInterstitial(interstitial);
    }
}

void VLQPromotionInterstitialViewController::layoutContent() {
    const Size size = contentView()->bounds().size;
    const bool landscape = size.width > size.height;
    // A long screen is one with a side over 480 points.
    const bool longScreen = std::max(size.width, size.height) > kLongScreenSide;
    background_->setFrame(Rect({0, 0}, size));
    top_->setFrame({0, 0, size.width, kTopHeight});
    top_->layout();
    if (landscape) {
        // The app and its button on the left, the pages on the right.
        const float left = std::round(size.width * 0.42f);
        app_->setFrame({0, kTopHeight, left, kAppHeight});
        bottom_->setFrame({0, size.height - kBottomHeight, left, kBottomHeight});
        // The pages take the whole height below the top bar in the right column.
        screenshots_->setFrame({left, kTopHeight, size.width - left, size.height - kTopHeight});
    } else {
        app_->setFrame({0, kTopHeight, size.width, kAppHeight});
        bottom_->setFrame({0, size.height - kBottomHeight, size.width, kBottomHeight});
        // Upright, the pages fill the gap between the app view and the bottom bar, never going
        // negative. At 320 by 480 they get 480 - 44 - 100 - 72 = 264.
        screenshots_->setFrame({0, kTopHeight + kAppHeight, size.width,
                                std::max(0.0f, size.height - kTopHeight - kAppHeight - kBottomHeight)});
    }
    // Each part lays out only after its frame above has been set.
    app_->layout();
    bottom_->layout(landscape);
    screenshots_->layout(landscape, longScreen);
}

void VLQPromotionInterstitialViewController::appLinkTapped() {
    // The promotion itself is the app whose link opens, tagged as an interstitial.
    openLinkForApp(promotion(), {{"promotion_type", "interstitial"}});
}

}  // namespace mugzap
