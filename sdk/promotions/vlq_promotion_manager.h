#pragma once
// Decides when the cross-promotions are fetched, shown and counted: the
// interstitial (a modal page about one app) and the grid (a drawer of apps at
// the bottom of the host screen, or a modal page). It fetches from the
// backend once per process, falls back on the grid shipped with the app,
// shows and hides the screens through the presenter, stamps when each was
// last shown in the shared identity, reports impressions and clicks, and
// opens a promoted app or its store page (through the affiliate link, with
// the loader shown at least a second).
//
// Main thread only. Made as a shared object: network replies and delayed
// steps hold it weakly.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/application_activity.h"
#include "platform/runtime/error.h"
#include "platform/runtime/notification_center.h"
#include "sdk/core/vlq_networking_request.h"
#include "sdk/promotions/vlq_promotion_events.h"
#include "sdk/promotions/vlq_promotion_grid.h"
#include "sdk/promotions/vlq_promotion_images.h"
#include "sdk/promotions/vlq_promotion_interstitial.h"
#include "sdk/promotions/vlq_promotion_presenter.h"

namespace mugzap {

class UrlOpener;
class VLQSdk;

struct VLQPromotionManagerOptions {
    // Where the application's own bundles lie ("VLQPreloadedGrid.bundle" in it); empty:
    // the application's resource folders.
    std::filesystem::path appResources;
    // The SDK's own resources ("VLQPromotions.bundle"); empty: the application's resource folders.
    std::filesystem::path sdkResources;
    VLQPromotionImages images;
    // The affiliate click URL up to RD_PARM1's value, which is the store page of the
    // app's identifier, percent-encoded twice (see affiliateURL).
    std::string affiliatePrefix =
        "https://click.velqor-partners.com/fs-bin/click?id=vq7Hf2Kx9mA&offerid=146261.10&type=10&subid=velqor"
        "&tmpid=3909&RD_PARM1=";
    // A redirect to a host ending in this is the store: it is not followed.
    std::string storeHostSuffix = kVLQAppStoreHost;
    // The store-page hand-off shows its loader at least this long.
    double loaderMinimumSeconds = 1.0;
};

class VLQPromotionManager : public VLQPromotionControllerDelegate,
                            public std::enable_shared_from_this<VLQPromotionManager> {
public:
    using Completion = std::function<void()>;
    using SuccessHandler = std::function<void()>;
    // No error for "nothing to show" (no promotion available, no shipped bundle).
    using ErrorHandler = std::function<void(std::optional<Error>)>;
    using FetchSuccess = std::function<void(const std::shared_ptr<VLQPromotionApp>& record, const VLQBody& body)>;

    // sdk, urls, presenter and center outlive the manager.
    static std::shared_ptr<VLQPromotionManager> create(
        VLQSdk& sdk, UrlOpener& urls, VLQPromotionPresenter& presenter, VLQPromotionManagerOptions options = {},
        NotificationCenter& center = NotificationCenter::defaultCenter());
    ~VLQPromotionManager();

    VLQPromotionManagerDelegate* delegate() const { return delegate_; }
    // Not owned; cleared by setting nullptr before it goes.
    void setDelegate(VLQPromotionManagerDelegate* delegate) { delegate_ = delegate; }

    // Fetching.
    void fetchPromotion(VLQPromotionKind kind, FetchSuccess success, ErrorHandler failure);
    void fetchInterstitialPromotionWithSuccessHandler(FetchSuccess success, ErrorHandler failure);
    void fetchGridPromotionWithSuccessHandler(FetchSuccess success, ErrorHandler failure);
    // Only the grid is shipped with the application.
    void preloadPromotion(VLQPromotionKind kind, std::function<void(std::shared_ptr<VLQPromotionApp>)> success,
                          ErrorHandler failure);
    // The application's own bundle, else the SDK's; empty when neither exists.
    std::filesystem::path bundlePathForPromotion(VLQPromotionKind kind, bool& fromApp) const;

    // Presenting. dismissHandler is what the screen's close button runs.
    void presentPullableGridPromotionInViewController(const VLQPromotionHost& host, Completion dismissHandler,
                                                      bool openAutomatically, SuccessHandler success,
                                                      ErrorHandler failure);
    void presentGridPromotionFromViewController(const VLQPromotionHost& host, Completion dismissHandler,
                                                SuccessHandler success, ErrorHandler failure);
    void presentInterstitialPromotionFromViewController(const VLQPromotionHost& host, Completion dismissHandler,
                                                        SuccessHandler success, ErrorHandler failure);
    void dismissInterstitialPromotionFromViewController(const VLQPromotionHost& host, Completion completion);
    void dismissGridPromotionFromViewController(const VLQPromotionHost& host, Completion completion);
    void showPullHandleForGridPromotionWithCompletionHandler(Completion completion, bool bounce = true);
    void hidePullHandleForGridPromotionWithCompletionHandler(Completion completion);

    bool isPromotionOpen(VLQPromotionKind kind) const;
    bool isPromotionVisible(VLQPromotionKind kind) const;
    bool isInterstitialOpen() const { return isPromotionOpen(VLQPromotionKind::interstitial); }
    bool isGridOpen() const { return isPromotionOpen(VLQPromotionKind::grid); }
    bool isGridVisible() const { return isPromotionVisible(VLQPromotionKind::grid); }

    // The default flow: the grid's drawer (open by itself when it was last shown over two
    // hours ago, or never), then the interstitial once the grid has loaded or failed.
    void defaultPromotionsForViewController(const VLQPromotionHost& host);
    // Retries a failed grid fetch; the manager hears kApplicationWillEnterForegroundNotification.
    void applicationWillEnterForeground();

    std::optional<std::chrono::system_clock::time_point> lastShownDate(VLQPromotionKind kind) const;
    std::optional<std::chrono::system_clock::time_point> gridLastShownDate() const {
        return lastShownDate(VLQPromotionKind::grid);
    }
    std::optional<std::chrono::system_clock::time_point> interstitialLastShownDate() const {
        return lastShownDate(VLQPromotionKind::interstitial);
    }

    // Reports one opening: "repeat" is how often the same fetched promotion was opened before.
    void trackImpressionForApp(const VLQPromotionApp& promotion, int repeat, bool openAutomatically);
    void trackAndOpenLinkForApp(const VLQPromotionApp& app, const std::string& url, const nlohmann::json& parameters);
    // The affiliate click URL that leads to the app's store page.
    std::string affiliateURL(long iTunesID) const;

    // The state, for the screens and the tests.
    std::shared_ptr<VLQPromotionInterstitial> currentInterstitial() const;
    std::shared_ptr<VLQPromotionGrid> currentGrid() const;
    bool isPreloaded(VLQPromotionKind kind) const { return slot(kind).preloaded; }
    bool isLoading(VLQPromotionKind kind) const { return slot(kind).loading; }
    int impressionCount(VLQPromotionKind kind) const { return slot(kind).impressionCount; }
    bool gridRetryLater() const { return gridRetryLater_; }
    bool reinitializeSDK() const { return reinitializeSDK_; }
    std::shared_ptr<VLQPromotionController> presentedController(VLQPromotionKind kind) const {
        return slot(kind).controller;
    }

    // VLQPromotionControllerDelegate.
    void pullableViewControllerWillOpen(VLQPromotionController& controller) override;
    void pullableViewControllerDidOpen(VLQPromotionController& controller) override;
    void pullableViewControllerWillClose(VLQPromotionController& controller) override;
    void pullableViewControllerDidClose(VLQPromotionController& controller) override;
    void pullableViewControllerWillShowHandle(VLQPromotionController& controller) override;
    void pullableViewControllerDidShowHandle(VLQPromotionController& controller) override;
    void pullableViewControllerWillHideHandle(VLQPromotionController& controller) override;
    void pullableViewControllerDidHideHandle(VLQPromotionController& controller) override;
    void pullableViewControllerWillBeginDragging(VLQPromotionController& controller) override;
    void pullableViewControllerDidEndDragging(VLQPromotionController& controller) override;
    void openAppStoreLinkWithApp(const std::shared_ptr<VLQPromotionApp>& app,
                                 const nlohmann::json& parameters) override;

private:
    struct Slot {
        std::shared_ptr<VLQPromotionApp> current;
        bool preloaded = false;
        std::shared_ptr<VLQPromotionController> controller;
        bool loading = false;
        int impressionCount = 0;
        // Work waiting for this promotion to close; it runs once.
        Completion closeCompletionHandler;
    };

    VLQPromotionManager(VLQSdk& sdk, UrlOpener& urls, VLQPromotionPresenter& presenter,
                        VLQPromotionManagerOptions options, NotificationCenter& center);

    Slot& slot(VLQPromotionKind kind) { return kind == VLQPromotionKind::grid ? grid_ : interstitial_; }
    const Slot& slot(VLQPromotionKind kind) const { return kind == VLQPromotionKind::grid ? grid_ : interstitial_; }
    VLQPromotionKind kindOf(const VLQPromotionController& controller) const;

    void tell(VLQPromotionKind kind, VLQPromotionEvent event);
    void initializeSDK();
    static std::shared_ptr<VLQPromotionApp> makeRecord(VLQPromotionKind kind, const nlohmann::json& dictionary,
                                                       const VLQPromotionImages& images);

    // The pullable grid's steps.
    void addPullableGridToViewController(const VLQPromotionHost& host, Completion dismissHandler,
                                         bool openAutomatically);
    // The grid's fetch: show is the step that puts the grid on screen (drawer or modal).
    void fetchGridStep(std::function<void()> show, ErrorHandler failure, bool alreadyShown);
    // Remembers the fetch step for the foreground retry, preloads, then fetches.
    void presentGridWithShowStep(std::function<void()> show, SuccessHandler success, ErrorHandler failure);
    std::shared_ptr<VLQPromotionController> controllerInParent(const VLQPromotionHost& host, bool pullable,
                                                               VLQPromotionKind kind);
    void presentPromotionFromViewController(const VLQPromotionHost& host, VLQPromotionKind kind,
                                            Completion dismissHandler);
    void dismissPromotion(VLQPromotionKind kind, Completion completion);
    // Hides the store loader and opens the app's store page, no sooner than the loader's minimum.
    void finishStoreHandOff(const std::shared_ptr<VLQPromotionApp>& app, const nlohmann::json& parameters,
                            std::chrono::steady_clock::time_point loaderShownAt);

    VLQSdk& sdk_;
    UrlOpener& urls_;
    VLQPromotionPresenter& presenter_;
    VLQPromotionManagerOptions options_;
    NotificationCenter& center_;
    VLQPromotionManagerDelegate* delegate_ = nullptr;
    // Passed to the delegate calls; nothing sets it.
    VLQPromotionHost presentingViewController_;
    Slot interstitial_, grid_;
    std::function<void(bool alreadyShown)> gridRetryBlock_;
    bool gridRetryLater_ = false;
    bool preloadGridLater_ = false;
    bool reinitializeSDK_ = false;
    ObserverToken foregroundObserver_;
};

}  // namespace mugzap
