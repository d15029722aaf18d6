#pragma once
// The application's handle on the cross-promotions: the calls the home screen
// makes, each forwarding to the promotion manager with the handlers it leaves
// out. The application makes one over the shared SDK and its presenter.

#include <memory>

#include "sdk/promotions/vlq_promotion_manager.h"

namespace mugzap {

class VLQPromotions {
public:
    using Completion = VLQPromotionManager::Completion;

    explicit VLQPromotions(std::shared_ptr<VLQPromotionManager> manager) : manager_(std::move(manager)) {}
    // Over the shared SDK and the shipped bundles in the application's resources.
    static VLQPromotions make(VLQSdk& sdk, UrlOpener& urls, VLQPromotionPresenter& presenter,
                              VLQPromotionManagerOptions options = {});

    VLQPromotionManager& manager() const { return *manager_; }

    // The start-up promotion: the grid's drawer, then the interstitial.
    void defaultPromotionsForViewController(const VLQPromotionHost& host) {
        manager_->defaultPromotionsForViewController(host);
    }
    VLQPromotionManagerDelegate* delegate() const { return manager_->delegate(); }
    void setDelegate(VLQPromotionManagerDelegate* delegate) { manager_->setDelegate(delegate); }

    // The interstitial.
    void presentPromotionFromViewController(const VLQPromotionHost& host, Completion dismissHandler) {
        manager_->presentInterstitialPromotionFromViewController(host, std::move(dismissHandler), {}, {});
    }
    void dismissPromotionFromViewController(const VLQPromotionHost& host) {
        manager_->dismissInterstitialPromotionFromViewController(host, {});
    }
    bool isPromotionOpen() const { return manager_->isInterstitialOpen(); }

    // The grid, as a drawer or modal.
    void presentPullableGridInViewController(const VLQPromotionHost& host, Completion dismissHandler) {
        presentPullableGridInViewController(host, false, std::move(dismissHandler));
    }
    void presentPullableGridInViewController(const VLQPromotionHost& host, bool openAutomatically,
                                             Completion dismissHandler) {
        manager_->presentPullableGridPromotionInViewController(host, std::move(dismissHandler), openAutomatically, {},
                                                               {});
    }
    void presentGridFromViewController(const VLQPromotionHost& host, Completion dismissHandler) {
        manager_->presentGridPromotionFromViewController(host, std::move(dismissHandler), {}, {});
    }
    void dismissGridFromViewController(const VLQPromotionHost& host) {
        manager_->dismissGridPromotionFromViewController(host, {});
    }
    // The view controller is not used: the drawer knows its host.
    void showGridPullHandleFromViewController(const VLQPromotionHost&, bool bounce = true) {
        manager_->showPullHandleForGridPromotionWithCompletionHandler({}, bounce);
    }
    void hideGridPullHandleFromViewController(const VLQPromotionHost&) {
        manager_->hidePullHandleForGridPromotionWithCompletionHandler({});
    }
    bool isGridOpen() const { return manager_->isGridOpen(); }
    bool isGridVisible() const { return manager_->isGridVisible(); }

private:
    std::shared_ptr<VLQPromotionManager> manager_;
};

}  // namespace mugzap
