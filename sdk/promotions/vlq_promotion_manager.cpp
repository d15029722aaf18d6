/*
 * Drives the two promotion kinds, interstitial and grid, each through its own Slot. A Slot holds
 * the current record, its controller, a loading flag, an impression count and a piece of work
 * waiting for that kind to close. A grid is first preloaded from an encrypted bundle shipped with
 * the app or the SDK, shown, and then replaced by a network fetch; an interstitial is fetched from
 * the network. Every step is reported through tell(), and the controllers report back through the
 * pullableViewController callbacks, which count impressions and release waiting work. Store links
 * go through an affiliate request while a screen loader is shown.
 */
#include "sdk/promotions/vlq_promotion_manager.h"

#include <glib.h>

#include <memory>
#include <system_error>

#include "platform/host/url_opening.h"
#include "platform/resources/resources.h"
#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"
#include "platform/storage/keyed_archive.h"
#include "sdk/core/vlq_core.h"
#include "sdk/core/vlq_error.h"
#include "sdk/core/vlq_pasteboard.h"
#include "sdk/core/vlq_private.h"
#include "sdk/core/vlq_sdk.h"
#include "sdk/promotions/vlq_promotion_bundle.h"

namespace mugzap {

namespace {

// The default flow opens the grid by itself when it was never shown, or was last shown more than
// this many seconds ago.
constexpr double kAutomaticOpenSeconds = 7200;
// Closes RD_PARM1: "?mt=8&uo=4&partnerId=30", encoded twice.
constexpr const char* kAffiliateQuerySuffix = "%253Fmt%253D8%2526uo%253D4%2526partnerId%253D30";

// The pasteboard key, under the app's ID, where pullableViewControllerDidOpen stores the time of
// the last open and lastShownDate reads it back.
const char* lastShownKey(VLQPromotionKind kind) {
    return kind == VLQPromotionKind::grid ? "promotionGridLastShownDate" : "promotionInterstitialLastShownDate";
}

const char* resourceOf(VLQPromotionKind kind) {
    return kind == VLQPromotionKind::grid ? "promotions/grid" : "promotions/interstitial";
}

VLQPromotionKind otherKind(VLQPromotionKind kind) {
    return kind == VLQPromotionKind::grid ? VLQPromotionKind::interstitial : VLQPromotionKind::grid;
}

// The host of a URL, lower-cased; empty when it has none.
std::string hostOf(const std::string& url) {
    // An unparsable URL and a URL without a host both give an empty string. Lower-casing makes the
    // later ends_with check ignore the case of the redirect's host, but not the case of the suffix
    // it is compared with.
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return {};
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    g_uri_unref(uri);
    for (char& c : host) c = static_cast<char>(g_ascii_tolower(c));
    return host;
}

// Every byte but the unreserved ones as %XX, twice over: "/" becomes "%252F".
std::string escapedTwice(const std::string& text) {
    // No reserved characters are allowed, so ":" becomes "%3A" after the first pass and "%253A"
    // after the second.
    std::unique_ptr<char, decltype(&g_free)> once(g_uri_escape_string(text.c_str(), nullptr, false), g_free);
    std::unique_ptr<char, decltype(&g_free)> twice(g_uri_escape_string(once.get(), nullptr, false), g_free);
    return twice.get();
}

// Runs a handler that may be empty.
template <typename Handler, typename... Args>
void call(const Handler& handler, Args&&... args) {
    if (handler) handler(std::forward<Args>(args)...);
}

}  // namespace

// Returned in a shared_ptr because the weak_from_this calls in the asynchronous callbacks below
// need one.
std::shared_ptr<VLQPromotionManager> VLQPromotionManager::create(VLQSdk& sdk, UrlOpener& urls,
                                                                 VLQPromotionPresenter& presenter,
                                                                 VLQPromotionManagerOptions options,
                                                                 NotificationCenter& center) {
    return std::shared_ptr<VLQPromotionManager>(
        new VLQPromotionManager(sdk, urls, presenter, std::move(options), center));
}

VLQPromotionManager::VLQPromotionManager(VLQSdk& sdk, UrlOpener& urls, VLQPromotionPresenter& presenter,
                                         VLQPromotionManagerOptions options, NotificationCenter& center)
    : sdk_(sdk), urls_(urls), presenter_(presenter), options_(std::move(options)), center_(center) {
    // The callback captures the raw this; returning to the foreground is what retries a grid fetch
    // that failed or ran before start-up ended.
    foregroundObserver_ = center_.addObserver(kApplicationWillEnterForegroundNotification, nullptr,
                                              [this](const Notification&) { applicationWillEnterForeground(); });
}

VLQPromotionManager::~VLQPromotionManager() = default;

void VLQPromotionManager::tell(VLQPromotionKind kind, VLQPromotionEvent event) {
    if (delegate_) vlqCallDelegate(*delegate_, kind, event, presentingViewController_);
    center_.postNotification(vlqPromotionNotificationName(kind, event), this);
}

std::shared_ptr<VLQPromotionInterstitial> VLQPromotionManager::currentInterstitial() const {
    // Null when the slot is empty or holds a record of another type.
    return std::dynamic_pointer_cast<VLQPromotionInterstitial>(interstitial_.current);
}

std::shared_ptr<VLQPromotionGrid> VLQPromotionManager::currentGrid() const {
    return std::dynamic_pointer_cast<VLQPromotionGrid>(grid_.current);
}

std::shared_ptr<VLQPromotionApp> VLQPromotionManager::makeRecord(VLQPromotionKind kind,
                                                                 const nlohmann::json& dictionary,
                                                                 const VLQPromotionImages& images) {
    // Both calls give null for anything but a JSON object, and the fetch and preload paths treat
    // that as a failure.
    if (kind == VLQPromotionKind::grid) return VLQPromotionGrid::initWithDictionary(dictionary, images);
    return VLQPromotionInterstitial::initWithDictionary(dictionary, images);
}

// ---- Fetching

void VLQPromotionManager::initializeSDK() {
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    VLQCore& core = sdk_.core();
    core.initializeWithAppID(core.appID(), core.appSecret(), [weak](std::optional<Error> error) {
        // A failed initialization only raises the flag; the next fetchPromotion initializes again
        // before it sends its request.
        if (auto self = weak.lock(); self && error) self->reinitializeSDK_ = true;
    });
}

void VLQPromotionManager::fetchPromotion(VLQPromotionKind kind, FetchSuccess success, ErrorHandler failure) {
    // A fetched promotion is kept for the rest of the process; a preloaded one is replaced.
    if (const auto& current = slot(kind).current; current && !current->preloaded()) {
        // No request is made and the body is empty. A dismissed modal promotion has its current
        // record cleared, so that one is fetched again.
        call(success, current, VLQBody{});
        return;
    }
    if (reinitializeSDK_) {
        initializeSDK();
        reinitializeSDK_ = false;
    }
    auto request = VLQNetworkingRequest::requestWithURL(sdk_.privateCalls().urlForResource(resourceOf(kind)));
    request->addParameters({{"idid", sdk_.context().pasteboard.IDID()}});
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    sdk_.privateCalls().fetchVelqorRequest(
        request,
        [failure](const HTTPURLResponse& response) {
            // Only a 204 is taken here: it is logged and reported to failure without an error, and
            // true marks it as taken.
            if (response.statusCode != 204) return false;
            VLQ_LOG("No promotion available at the moment.");
            call(failure, std::nullopt);
            return true;
        },
        [weak, kind, success, failure](const VLQBody& body, const HTTPURLResponse* response, const Error* error) {
            auto self = weak.lock();
            if (!self) return;
            // The raised flag makes the next fetch initialize the SDK again before sending.
            if (error && error->domain == kVLQErrorDomain && error->code == kVLQErrorInitializationFailed) {
                self->reinitializeSDK_ = true;
                call(failure, *error);
                return;
            }
            const int status = response ? response->statusCode : 0;
            // Only a 200 with no error and a JSON body that makes a record counts. Any other
            // status or body reaches failure with no error. Without a response the log shows
            // status 0.
            if (!error && status == 200) {
                const auto* json = std::get_if<nlohmann::json>(&body);
                if (auto record = json ? makeRecord(kind, *json, self->options_.images) : nullptr) {
                    // A fetched record replaces a preloaded one and marks the slot as not
                    // preloaded, so later fetchPromotion calls skip the network.
                    self->slot(kind).current = record;
                    self->slot(kind).preloaded = false;
                    call(success, record, body);
                    return;
                }
            }
            VLQ_LOG("Error fetching promotion: %s (Status: %d)", error ? error->description.c_str() : "(null)", status);
            call(failure, error ? std::optional<Error>(*error) : std::nullopt);
        });
}

void VLQPromotionManager::fetchInterstitialPromotionWithSuccessHandler(FetchSuccess success, ErrorHandler failure) {
    interstitial_.loading = true;
    tell(VLQPromotionKind::interstitial, VLQPromotionEvent::willLoad);
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    fetchPromotion(
        VLQPromotionKind::interstitial,
        [weak, success](const std::shared_ptr<VLQPromotionApp>& record, const VLQBody& body) {
            // The caller's handler runs before loading is cleared and didLoad is told, even when
            // the manager is already gone.
            call(success, record, body);
            auto self = weak.lock();
            if (!self) return;
            self->interstitial_.impressionCount = 0;
            self->interstitial_.loading = false;
            self->tell(VLQPromotionKind::interstitial, VLQPromotionEvent::didLoad);
        },
        [weak, failure](std::optional<Error> error) {
            call(failure, error);
            auto self = weak.lock();
            if (!self) return;
            self->interstitial_.loading = false;
            self->tell(VLQPromotionKind::interstitial, VLQPromotionEvent::didFailLoading);
        });
}

void VLQPromotionManager::fetchGridPromotionWithSuccessHandler(FetchSuccess success, ErrorHandler failure) {
    grid_.loading = true;
    tell(VLQPromotionKind::grid, VLQPromotionEvent::willLoad);
    // Fetched before start-up ended: tried again on the next return to the foreground.
    if (!sdk_.core().isInitialized()) gridRetryLater_ = true;
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    fetchPromotion(
        VLQPromotionKind::grid,
        [weak, success](const std::shared_ptr<VLQPromotionApp>& record, const VLQBody& body) {
            auto self = weak.lock();
            if (!self) return;
            self->grid_.impressionCount = 0;
            self->grid_.loading = false;
            call(success, record, body);
            // The delegate hears didLoad first. The retry flag and block are then cleared, and
            // only after that is the notification posted.
            if (self->delegate_)
                vlqCallDelegate(*self->delegate_, VLQPromotionKind::grid, VLQPromotionEvent::didLoad,
                                self->presentingViewController_);
            self->gridRetryLater_ = false;
            self->gridRetryBlock_ = nullptr;
            self->center_.postNotification(vlqPromotionNotificationName(VLQPromotionKind::grid,
                                                                        VLQPromotionEvent::didLoad),
                                           self.get());
        },
        [weak, failure](std::optional<Error> error) {
            auto self = weak.lock();
            if (!self) return;
            call(failure, error);
            self->grid_.loading = false;
            // This arms the foreground retry, which runs gridRetryBlock_ when the application
            // returns to the foreground.
            self->gridRetryLater_ = true;
            self->tell(VLQPromotionKind::grid, VLQPromotionEvent::didFailLoading);
        });
}

std::filesystem::path VLQPromotionManager::bundlePathForPromotion(VLQPromotionKind kind, bool& fromApp) const {
    const std::string name = vlqBundleName(kind);
    std::error_code error;
    // The app's own copy of the bundle is preferred to the SDK's. fromApp is written only when a
    // folder is found, and the result is empty when neither folder exists.
    const auto appBundle = options_.appResources.empty() ? pathForResourceFolder(name) : options_.appResources / name;
    if (!appBundle.empty() && std::filesystem::is_directory(appBundle, error)) {
        fromApp = true;
        return appBundle;
    }
    const auto sdkFolder = options_.sdkResources.empty() ? pathForResourceFolder("VLQPromotions.bundle")
                                                         : options_.sdkResources / "VLQPromotions.bundle";
    const auto sdkBundle = sdkFolder.empty() ? sdkFolder : sdkFolder / "PreloadedPromotions" / name;
    if (!sdkBundle.empty() && std::filesystem::is_directory(sdkBundle, error)) {
        fromApp = false;
        return sdkBundle;
    }
    return {};
}

void VLQPromotionManager::preloadPromotion(VLQPromotionKind kind,
                                           std::function<void(std::shared_ptr<VLQPromotionApp>)> success,
                                           ErrorHandler failure) {
    bool fromApp = false;
    const auto bundle = bundlePathForPromotion(kind, fromApp);
    if (!bundle.empty()) {
        // The JSON and every image share one pass: the bundle's files share their keys.
        const VLQBundleDecryptPass pass(options_.images);
        auto dictionary = vlqReadBundlePromotion(bundle, pass.images());
        if (dictionary) {
            // Done before the record is made, so the URLs it resolves point at copies already
            // written.
            vlqDecryptBundleImages(bundle, dictionary.value(), pass);
            // The added keys mark the record as preloaded and say where it came from; the grid
            // reads them from the top level of the dictionary.
            dictionary.value()["preloaded"] = true;
            dictionary.value()["bundle_path"] = bundle.string();
            dictionary.value()["preloaded_from_app"] = fromApp;
            if (auto record = makeRecord(kind, dictionary.value(), pass.images())) {
                slot(kind).current = record;
                slot(kind).preloaded = true;
                call(success, record);
                return;
            }
        } else {
            VLQ_LOG("WARNING: The preloaded promotion cannot be read: %s", dictionary.error().description.c_str());
        }
    }
    // Reached for a missing bundle, an unreadable one, or a dictionary that makes no record; the
    // failure carries no error.
    slot(kind).preloaded = false;
    call(failure, std::nullopt);
}

// ---- Presenting

std::shared_ptr<VLQPromotionController> VLQPromotionManager::controllerInParent(const VLQPromotionHost& host,
                                                                                bool pullable, VLQPromotionKind kind) {
    Slot& s = slot(kind);
    // The controller is made once per slot and then reused. The host and the pullable flag of
    // later calls have no effect until a dismissal clears the controller.
    if (!s.controller && s.current) s.controller = presenter_.makeController(s.current, host, pullable, Size{}, *this);
    return s.controller;
}

void VLQPromotionManager::addPullableGridToViewController(const VLQPromotionHost& host, Completion dismissHandler,
                                                          bool openAutomatically) {
    auto controller = controllerInParent(host, true, VLQPromotionKind::grid);
    // Without a controller, or while the grid is open, nothing happens and the dismiss handler is
    // not installed.
    if (!controller || controller->isOpen()) return;
    controller->setDismissCompletionHandler(std::move(dismissHandler));
    controller->addToViewControllerWithCompletion({}, openAutomatically);
}

void VLQPromotionManager::fetchGridStep(std::function<void()> show, ErrorHandler failure, bool alreadyShown) {
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    fetchGridPromotionWithSuccessHandler(
        [weak, show, alreadyShown](const std::shared_ptr<VLQPromotionApp>&, const VLQBody&) {
            auto self = weak.lock();
            if (!self) return;
            // alreadyShown is true when the preloaded grid was shown, so the fetched grid only
            // reloads the controller.
            if (!alreadyShown) call(show);
            if (const auto& controller = self->grid_.controller) {
                // An open grid is not changed under the user's eyes: it takes the new one once closed.
                if (!controller->isOpen()) controller->reloadWithPromotion(self->currentGrid());
                else self->preloadGridLater_ = true;
            }
        },
        [failure](std::optional<Error> error) { call(failure, std::move(error)); });
}

void VLQPromotionManager::presentGridWithShowStep(std::function<void()> show, SuccessHandler success,
                                                  ErrorHandler failure) {
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    // Kept for applicationWillEnterForeground, which calls it with false so that a retried fetch
    // shows the grid when it arrives.
    gridRetryBlock_ = [weak, show, failure](bool alreadyShown) {
        if (auto self = weak.lock()) self->fetchGridStep(show, failure, alreadyShown);
    };
    preloadPromotion(
        VLQPromotionKind::grid,
        [weak, show, success, failure](std::shared_ptr<VLQPromotionApp>) {
            // The preloaded grid is shown and reported as a success at once; the fetch that
            // follows passes true, so the fresh grid only reloads the controller.
            call(show);
            call(success);
            if (auto self = weak.lock()) self->fetchGridStep(show, failure, true);
        },
        [weak, show, failure](std::optional<Error>) {
            // After a failed preload the caller's failure runs first. The fetch may still show the
            // grid when it arrives, or may reach failure a second time.
            call(failure, std::nullopt);
            if (auto self = weak.lock()) self->fetchGridStep(show, failure, false);
        });
}

void VLQPromotionManager::presentPullableGridPromotionInViewController(const VLQPromotionHost& host,
                                                                       Completion dismissHandler,
                                                                       bool openAutomatically, SuccessHandler success,
                                                                       ErrorHandler failure) {
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    presentGridWithShowStep(
        [weak, host, dismissHandler, openAutomatically] {
            if (auto self = weak.lock()) self->addPullableGridToViewController(host, dismissHandler, openAutomatically);
        },
        std::move(success), std::move(failure));
}

void VLQPromotionManager::presentGridPromotionFromViewController(const VLQPromotionHost& host,
                                                                 Completion dismissHandler, SuccessHandler success,
                                                                 ErrorHandler failure) {
    // While a grid is loading or open, this returns without running any handler.
    if (grid_.loading || isGridOpen()) return;
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    presentGridWithShowStep(
        [weak, host, dismissHandler] {
            if (auto self = weak.lock())
                self->presentPromotionFromViewController(host, VLQPromotionKind::grid, dismissHandler);
        },
        std::move(success), std::move(failure));
}

void VLQPromotionManager::presentInterstitialPromotionFromViewController(const VLQPromotionHost& host,
                                                                         Completion dismissHandler,
                                                                         SuccessHandler success, ErrorHandler failure) {
    // Same guard as for the grid; the interstitial has no preload step and goes straight to the
    // fetch.
    if (interstitial_.loading || isInterstitialOpen()) return;
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    fetchInterstitialPromotionWithSuccessHandler(
        [weak, host, dismissHandler, success](const std::shared_ptr<VLQPromotionApp>&, const VLQBody&) {
            if (auto self = weak.lock())
                self->presentPromotionFromViewController(host, VLQPromotionKind::interstitial, dismissHandler);
            call(success);
        },
        [failure](std::optional<Error> error) { call(failure, std::move(error)); });
}

void VLQPromotionManager::presentPromotionFromViewController(const VLQPromotionHost& host, VLQPromotionKind kind,
                                                             Completion dismissHandler) {
    auto controller = controllerInParent(host, false, kind);
    // A visible modal controller is left alone; a pullable one may be presented again.
    if (!controller || (controller->isVisible() && !controller->isPullable())) return;
    std::weak_ptr<VLQPromotionController> weakController = controller;
    // A weak reference, so the stored work does not keep the controller alive while it waits.
    Completion present = [weakController, dismissHandler] {
        if (auto c = weakController.lock()) {
            c->setDismissCompletionHandler(dismissHandler);
            c->presentAnimated(true, {});
        }
    };
    // The interstitial waits for the grid to close, and the other way round.
    Slot& other = slot(otherKind(kind));
    // Only one presentation waits per kind: a second one replaces the first before the other kind
    // closes.
    if (other.controller && other.controller->isOpen()) other.closeCompletionHandler = std::move(present);
    else present();
}

void VLQPromotionManager::dismissPromotion(VLQPromotionKind kind, Completion completion) {
    auto controller = slot(kind).controller;
    if (!controller) {
        // With no controller, the completion runs at once.
        call(completion);
        return;
    }
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    // The completion keeps the controller alive until its own transition is over.
    controller->dismissAnimated(true, [weak, kind, controller, completion] {
        call(completion);
        auto self = weak.lock();
        if (!self || controller->isPullable()) return;
        // A modal promotion is forgotten: the next presentation fetches anew.
        Slot& s = self->slot(kind);
        // A controller made for the slot after this one started closing is kept.
        if (s.controller == controller) s.controller = nullptr;
        s.current = nullptr;
    });
}

void VLQPromotionManager::dismissInterstitialPromotionFromViewController(const VLQPromotionHost&,
                                                                         Completion completion) {
    dismissPromotion(VLQPromotionKind::interstitial, std::move(completion));
}

void VLQPromotionManager::dismissGridPromotionFromViewController(const VLQPromotionHost&, Completion completion) {
    dismissPromotion(VLQPromotionKind::grid, std::move(completion));
}

void VLQPromotionManager::showPullHandleForGridPromotionWithCompletionHandler(Completion completion, bool bounce) {
    // Shown only while hidden and hidden only while visible; otherwise the completion is not run.
    if (const auto& controller = grid_.controller; controller && !controller->isVisible())
        controller->showHandleAnimated(true, bounce, std::move(completion));
}

void VLQPromotionManager::hidePullHandleForGridPromotionWithCompletionHandler(Completion completion) {
    if (const auto& controller = grid_.controller; controller && controller->isVisible())
        controller->hideHandleAnimated(true, std::move(completion));
}

bool VLQPromotionManager::isPromotionOpen(VLQPromotionKind kind) const {
    const auto& controller = slot(kind).controller;
    return controller && controller->isOpen();
}

bool VLQPromotionManager::isPromotionVisible(VLQPromotionKind kind) const {
    const auto& controller = slot(kind).controller;
    // Only a pullable controller counts as visible; a modal one always gives false here.
    return controller && controller->isPullable() && controller->isVisible();
}

// ---- The default flow and the foreground

void VLQPromotionManager::defaultPromotionsForViewController(const VLQPromotionHost& host) {
    const auto last = gridLastShownDate();
    // Example: last shown 7300 seconds ago gives true, 3600 seconds ago gives false, and never
    // shown gives true.
    const bool openAutomatically =
        !last ||
        std::chrono::duration<double>(std::chrono::system_clock::now() - *last).count() > kAutomaticOpenSeconds;
    // Shared by every copy of the interstitial step. The grid's handlers can call that step more
    // than once, after the preload and after the fetch. Once an interstitial has succeeded or
    // failed, it is not presented again.
    auto interstitialDone = std::make_shared<bool>(false);
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    auto interstitial = [weak, host, interstitialDone] {
        auto self = weak.lock();
        if (!self || *interstitialDone) return;
        self->presentInterstitialPromotionFromViewController(
            host,
            [weak, host] {
                if (auto s = weak.lock()) s->dismissInterstitialPromotionFromViewController(host, {});
            },
            [interstitialDone] { *interstitialDone = true; },
            [interstitialDone](std::optional<Error>) { *interstitialDone = true; });
    };
    // The interstitial follows the grid and is tried on both the grid's success and its failure.
    // If the grid is open at that moment, presentPromotionFromViewController makes the
    // interstitial wait for the grid to close.
    presentPullableGridPromotionInViewController(
        host,
        [weak, host] {
            if (auto s = weak.lock()) s->dismissGridPromotionFromViewController(host, {});
        },
        openAutomatically, interstitial, [interstitial](std::optional<Error>) { interstitial(); });
}

void VLQPromotionManager::applicationWillEnterForeground() {
    // A retry needs both a failed or early grid fetch and a stored block.
    if (!gridRetryLater_ || !gridRetryBlock_) return;
    // A copy: a successful fetch clears the block while it runs.
    auto retry = gridRetryBlock_;
    retry(false);
}

std::optional<std::chrono::system_clock::time_point> VLQPromotionManager::lastShownDate(VLQPromotionKind kind) const {
    const auto info = sdk_.context().pasteboard.getInfoForAppID(sdk_.core().appID());
    // No stored info, info that is not an object, or no key for this kind gives no date.
    if (!info || !info->is_object() || !info->contains(lastShownKey(kind))) return std::nullopt;
    return archivedDate(info->at(lastShownKey(kind)));
}

// ---- What the controllers report

VLQPromotionKind VLQPromotionManager::kindOf(const VLQPromotionController& controller) const {
    if (const auto promotion = controller.promotion()) return promotion->kind();
    // Without a promotion the kind is found by identity: any controller that is not the grid's is
    // taken for the interstitial.
    return grid_.controller.get() == &controller ? VLQPromotionKind::grid : VLQPromotionKind::interstitial;
}

void VLQPromotionManager::pullableViewControllerWillOpen(VLQPromotionController& controller) {
    tell(kindOf(controller), VLQPromotionEvent::willOpen);
}

void VLQPromotionManager::pullableViewControllerDidOpen(VLQPromotionController& controller) {
    const VLQPromotionKind kind = kindOf(controller);
    // The count restarts at zero on each load and repeat is one less: the first open after a load
    // reports 0, the third reports 2.
    const int count = ++slot(kind).impressionCount;
    // For the grid, this time decides whether the default flow opens it by itself next time.
    sdk_.context().pasteboard.addInfo({{lastShownKey(kind), archiveDate(std::chrono::system_clock::now())}},
                                      sdk_.core().appID());
    tell(kind, VLQPromotionEvent::didOpen);
    if (const auto promotion = controller.promotion())
        trackImpressionForApp(*promotion, count - 1, controller.openAutomatically());
}

void VLQPromotionManager::pullableViewControllerWillClose(VLQPromotionController& controller) {
    tell(kindOf(controller), VLQPromotionEvent::willClose);
}

void VLQPromotionManager::pullableViewControllerDidClose(VLQPromotionController& controller) {
    const VLQPromotionKind kind = kindOf(controller);
    tell(kind, VLQPromotionEvent::didClose);
    // A grid fetched while it was open is loaded now, on the close of either kind.
    if (preloadGridLater_ && grid_.current && grid_.controller) {
        grid_.controller->reloadWithPromotion(currentGrid());
        preloadGridLater_ = false;
    }
    // Each waiting piece of work runs once: run again on a later close it would
    // present a promotion nobody asked for.
    Completion waiting = std::move(slot(kind).closeCompletionHandler);
    slot(kind).closeCompletionHandler = nullptr;
    call(waiting);
}

void VLQPromotionManager::pullableViewControllerWillShowHandle(VLQPromotionController& controller) {
    // Handle and drag reports from a non-grid controller are dropped.
    if (kindOf(controller) == VLQPromotionKind::grid) tell(VLQPromotionKind::grid, VLQPromotionEvent::willShowHandle);
}

void VLQPromotionManager::pullableViewControllerDidShowHandle(VLQPromotionController& controller) {
    if (kindOf(controller) == VLQPromotionKind::grid) tell(VLQPromotionKind::grid, VLQPromotionEvent::didShowHandle);
}

void VLQPromotionManager::pullableViewControllerWillHideHandle(VLQPromotionController& controller) {
    if (kindOf(controller) == VLQPromotionKind::grid) tell(VLQPromotionKind::grid, VLQPromotionEvent::willHideHandle);
}

void VLQPromotionManager::pullableViewControllerDidHideHandle(VLQPromotionController& controller) {
    if (kindOf(controller) == VLQPromotionKind::grid) tell(VLQPromotionKind::grid, VLQPromotionEvent::didHideHandle);
}

void VLQPromotionManager::pullableViewControllerWillBeginDragging(VLQPromotionController& controller) {
    if (kindOf(controller) == VLQPromotionKind::grid)
        tell(VLQPromotionKind::grid, VLQPromotionEvent::willBeginDragging);
}

void VLQPromotionManager::pullableViewControllerDidEndDragging(VLQPromotionController& controller) {
    if (kindOf(controller) == VLQPromotionKind::grid) tell(VLQPromotionKind::grid, VLQPromotionEvent::didEndDragging);
}

// ---- Impressions, clicks and the store

void VLQPromotionManager::trackImpressionForApp(const VLQPromotionApp& promotion, int repeat, bool openAutomatically) {
    nlohmann::json parameters = {
        {"promotion_type", promotion.kind() == VLQPromotionKind::grid ? "grid" : "interstitial"},
        {"auto", openAutomatically},
        {"promotion_id", promotion.ID()},
        {"repeat", repeat},
    };
    // The cache key is present only for a preloaded record: "app" for the app's bundle, "sdk" for
    // the SDK's.
    if (promotion.preloaded()) parameters["cache"] = promotion.preloadedFromApp() ? "app" : "sdk";
    sdk_.privateCalls().promotionPresentWithParameters(parameters, {});
}

void VLQPromotionManager::trackAndOpenLinkForApp(const VLQPromotionApp& app, const std::string& url,
                                                 const nlohmann::json& parameters) {
    // Anything but a JSON object is replaced by an empty object, and the click fields then
    // overwrite caller keys of the same name.
    nlohmann::json click = parameters.is_object() ? parameters : nlohmann::json::object();
    click["promotion_id"] = app.ID();
    click["itunes_id"] = app.iTunesID();
    if (app.preloaded()) click["cache"] = app.preloadedFromApp() ? "app" : "sdk";
    // No completion is passed for the report, and the URL is opened right after the call.
    sdk_.privateCalls().promotionClickWithParameters(click, {});
    urls_.openURL(url);
}

std::string VLQPromotionManager::affiliateURL(long iTunesID) const {
    const std::string storePath = std::string("https://") + kVLQAppStoreHost + "/app/id";
    return options_.affiliatePrefix + escapedTwice(storePath) + std::to_string(iTunesID) + kAffiliateQuerySuffix;
}

void VLQPromotionManager::openAppStoreLinkWithApp(const std::shared_ptr<VLQPromotionApp>& app,
                                                  const nlohmann::json& parameters) {
    if (!app) return;
    // An app whose URL scheme is registered is opened directly, with no loader and no request.
    if (app->isURLSchemeRegistered(urls_)) {
        trackAndOpenLinkForApp(*app, app->URL(urls_), parameters);
        return;
    }
    presenter_.showScreenLoader();
    const auto shownAt = std::chrono::steady_clock::now();
    std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
    // The redirect to the store and the end of the fetch both finish; only the first counts.
    auto finished = std::make_shared<bool>(false);
    auto finish = [weak, app, parameters, shownAt, finished] {
        if (*finished) return;
        *finished = true;
        if (auto self = weak.lock()) self->finishStoreHandOff(app, parameters, shownAt);
    };
    // With an empty suffix no redirect is stopped, and only the end of the request finishes the
    // hand-off.
    const std::string storeHost = options_.storeHostSuffix;
    sdk_.privateCalls().fetchVelqorRequest(
        VLQNetworkingRequest::requestWithURL(affiliateURL(app->iTunesID())), {},
        [finish](const VLQBody&, const HTTPURLResponse*, const Error*) { finish(); },
        [finish, storeHost](const HTTPURLResponse*, const URLRequest& proposed) -> std::optional<URLRequest> {
            // A redirect whose host ends with the suffix is not followed; finishStoreHandOff then
            // opens the app's URL instead.
            if (!storeHost.empty() && hostOf(proposed.url).ends_with(storeHost)) {
                finish();
                return std::nullopt;
            }
            return proposed;
        });
}

void VLQPromotionManager::finishStoreHandOff(const std::shared_ptr<VLQPromotionApp>& app,
                                             const nlohmann::json& parameters,
                                             std::chrono::steady_clock::time_point loaderShownAt) {
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - loaderShownAt).count();
    // Example: with a minimum of 1.0 s and 0.3 s waited, a 0.7 s timer is set; a timer that fires
    // slightly early comes back here with a shorter wait.
    if (waited < options_.loaderMinimumSeconds) {
        // Timers round to milliseconds: look again when this one fires, so the loader never leaves early.
        std::weak_ptr<VLQPromotionManager> weak = weak_from_this();
        MainQueue::shared().after(options_.loaderMinimumSeconds - waited, [weak, app, parameters, loaderShownAt] {
            if (auto self = weak.lock()) self->finishStoreHandOff(app, parameters, loaderShownAt);
        });
        return;
    }
    presenter_.hideScreenLoader();
    // The app's own URL is opened, not the redirect that ended the request.
    trackAndOpenLinkForApp(*app, app->URL(urls_), parameters);
}

}  // namespace mugzap
