/*
 * Drives the launch and the reactions to platform events through the injected AppServices, many of
 * whose members may be absent. didFinishLaunching bumps a stored launch count and wires the maker
 * SDK, social network, rating prompt, analytics with a crash reporter, attribution and push
 * registration. It then builds the home screen. The same stored count grows on each return to the
 * foreground and offers the sister app when it reaches 4. The push token reaches the registrar at
 * once, or after makerSdkDidInitialize when the registrar is not yet initialized.
 */
#include "app/app_delegate.h"

#include <strings.h>

#include <cstdlib>
#include <exception>

#include "analytics/attribution_tracker.h"
#include "analytics/usage_analytics.h"
#include "app/home_view_controller.h"
#include "app/sister_app.h"
#include "platform/runtime/application_activity.h"
#include "platform/runtime/console.h"
#include "platform/views/navigation.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"
#include "social/graph/kt_facebook.h"

namespace mugzap {

namespace {

constexpr const char* kForegroundCountKey = "numberEnteredForeground";
constexpr const char* kAnalyticsSessionKey = "MZ7Q4K2XW9D3HB6TLP8R";
constexpr const char* kAttributionAdvertiserId = "4711";
constexpr const char* kAttributionAdvertiserKey = "5c1e0d2a9b7f43e6a8d4c2b0e9f17a63";

// Set by didFinishLaunching for the terminate handler, which cannot take arguments. While it is
// null, the handler logs nothing.
UsageAnalytics* crashAnalytics = nullptr;

// Reports an exception nobody caught, then lets the process end as it would have.
[[noreturn]] void reportUncaughtException() {
    if (crashAnalytics) {
        // Without a pending exception nothing is logged. Rethrowing is the only way to learn the
        // exception's type.
        if (auto current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& exception) {
                crashAnalytics->logError("Uncaught", "Crash!", exception);
            } catch (...) {
                crashAnalytics->logError("Uncaught", "Crash!", Error{"com.mugzap.error", 0, "unknown exception"});
            }
        }
    }
    std::abort();
}

}  // namespace

std::string formatDeviceToken(std::span<const std::uint8_t> token) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    // Each byte gives its high nibble, then its low one; for example, {0x0f, 0xa0} becomes "0fa0".
    for (std::uint8_t byte : token) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xf];
    }
    return text;
}

AppDelegate::AppDelegate(AppServices services) : services_(std::move(services)) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::didFinishLaunching() {
    // Count the launch; no prompt is considered here.
    if (services_.defaults) {
        // A stored 3 becomes 4. Launches and foreground returns share this one counter.
        numberOfTimesEnteredForeground_ = services_.defaults->integerForKey(kForegroundCountKey) + 1;
        services_.defaults->setInteger(kForegroundCountKey, numberOfTimesEnteredForeground_);
        if (auto error = services_.defaults->synchronize())
            MUGZAP_LOG("Could not save the launch count: %s", error->description.c_str());
    }
    // weak_from_this is empty unless a shared_ptr owns the delegate, so without one no callback
    // below reaches it. The weak pointer also keeps a late callback from touching a destroyed
    // delegate.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    if (services_.startMakerSdk)
        services_.startMakerSdk([weak] {
            if (auto self = weak.lock()) self->makerSdkDidInitialize();
        });
    if (services_.facebook) {
        services_.facebook->setFacebookAppID(kFacebookAppID);
        services_.facebook->setFacebookAppSecret(kFacebookAppSecret);
        services_.facebook->setUrlSchemeSuffix(kFacebookURLSchemeSuffix);
        // A sister app's login serves this one too.
        if (services_.sharedFacebookToken)
            if (auto token = services_.sharedFacebookToken(); token && !token->empty())
                services_.facebook->setAccessToken(*token);
    }
    if (services_.ratingPromptAppLaunched) services_.ratingPromptAppLaunched();
    if (services_.analytics) {
        // The handler keeps this raw pointer, so the analytics must stay alive for as long as
        // terminate can run.
        crashAnalytics = services_.analytics;
        std::set_terminate(reportUncaughtException);
        services_.analytics->startSession(kAnalyticsSessionKey);
    }
    if (services_.attribution)
        (void)services_.attribution->startTrackerWithAdvertiserId(kAttributionAdvertiserId, kAttributionAdvertiserKey);
    if (services_.registerForRemoteNotifications)
        services_.registerForRemoteNotifications([weak](const std::string& token) {
            if (auto self = weak.lock()) self->didRegisterForRemoteNotificationsWithToken(token);
        });
    // The icon badge and the status bar have no desktop counterpart; the bars' look is the
    // host's style sheet.
    home_ = services_.makeHomeScreen();
    home_->viewDidLoad();
    services_.navigator->setRootScreen(home_->screen());
    return true;
}

void AppDelegate::applicationWillEnterForeground() {
    NotificationCenter::defaultCenter().postNotification(kApplicationWillEnterForegroundNotification, this);
    ++numberOfTimesEnteredForeground_;
    if (services_.defaults) services_.defaults->setInteger(kForegroundCountKey, numberOfTimesEnteredForeground_);
    // Only the exact value 4 prompts, and only here: a count that reaches 4 at launch skips the
    // prompt, since the next return makes it 5. services_.alerts must be set.
    if (numberOfTimesEnteredForeground_ == 4)
        services_.alerts->show(
            {"Want to swap faces instead?", "Try out Mugzap - Trade!", "No thanks", {"Sure!"}, kSisterAppAlertTag},
            weak_from_this());
    if (home_) home_->appWillEnterForeground();
}

void AppDelegate::alertViewDidDismissWithButtonIndex(const Alert&, int buttonIndex) {
    // Index 1 opens the sister app whichever alert was dismissed. Any other index does nothing.
    if (buttonIndex == 1) openSisterApp();
}

void AppDelegate::openSisterApp() {
    mugzap::openSisterApp(services_.urls, services_.analytics, services_.switchToAppStoreWithItunesID);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(std::span<const std::uint8_t> token) {
    didRegisterForRemoteNotificationsWithToken(formatDeviceToken(token));
}

void AppDelegate::didRegisterForRemoteNotificationsWithToken(const std::string& token) {
    tokenString_ = token;
    // The token is sent at once and the flag cleared afterwards. If the registrar is missing or
    // not yet initialized, the token is kept for makerSdkDidInitialize.
    if (services_.push && services_.push->isInitialized()) sendPushToken(true);
    else needsPushTokenUpdate_ = true;
}

void AppDelegate::makerSdkDidInitialize() {
    // Sends only a token that arrived before the SDK was ready. This send leaves
    // needsPushTokenUpdate_ as it is.
    if (needsPushTokenUpdate_ && !tokenString_.empty()) sendPushToken(false);
}

void AppDelegate::sendPushToken(bool clearsFlag) {
    if (!services_.push) return;
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    services_.push->registerForPushNotificationsWithToken(
        tokenString_, kPushPreferredHour, [weak, clearsFlag](std::optional<Error> error) {
            // The completion is dropped when the delegate is gone. Otherwise it logs the outcome
            // and, when clearsFlag is set, clears the flag even after a failed registration.
            auto self = weak.lock();
            if (!self) return;
            if (self->services_.analytics) {
                if (error) self->services_.analytics->logError("Push Registration Error", error->description, *error);
                else self->services_.analytics->logEvent("Registered for Push");
            }
            if (clearsFlag) self->needsPushTokenUpdate_ = false;
        });
}

namespace {

// The scheme is the text before the first ":", compared without regard to case.
bool hasScheme(const std::string& url, const std::string& scheme) {
    // The length check keeps the index in range. For example, "HTTP:x" matches "http", while
    // "https:x" and "http" alone do not.
    return url.size() > scheme.size() && url[scheme.size()] == ':' &&
           ::strncasecmp(url.c_str(), scheme.c_str(), scheme.size()) == 0;
}

}  // namespace

bool AppDelegate::openURL(const std::string& url) {
    // The scheme is "fb", then the app ID, then the suffix. Other URLs are ignored, yet the call
    // still returns true.
    const std::string callbackScheme = std::string("fb") + kFacebookAppID + kFacebookURLSchemeSuffix;
    if (hasScheme(url, callbackScheme) && services_.handleFacebookCallbackURL) services_.handleFacebookCallbackURL(url);
    return true;
}

unsigned AppDelegate::supportedInterfaceOrientationsForWindow() const {
    const auto visible = services_.navigator ? services_.navigator->visibleScreenOwner() : nullptr;
    // Both sides become untyped shared pointers, so they compare by the address of the object they
    // point to.
    const auto editor = home_ ? std::shared_ptr<void>(home_->editor()) : nullptr;
    // Rotation is allowed only while the editor is the visible screen. Upside-down portrait is
    // never offered.
    if (visible && editor && visible == editor)
        return kOrientationPortrait | kOrientationLandscapeLeft | kOrientationLandscapeRight;
    return kOrientationPortrait;
}

}  // namespace mugzap
