#pragma once
// The application delegate: the launch sequence, the foreground counter with
// its one-time sister-app prompt, the routing of URLs that open the
// application, the push token and the window's orientation rule.
//
// On Linux "returning to the foreground" is the application being activated
// again while it runs: launched a second time (the desktop hands the launch to
// the running instance), or its window shown again after being minimised.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/host/alerts.h"
#include "platform/runtime/error.h"
#include "platform/graphics/context.h"
#include "ui/screen_context.h"

namespace mugzap {

class AttributionTracker;
class HomeViewController;
class KTFacebook;
class Navigator;
class UrlOpener;
class UsageAnalytics;
class UserDefaults;

// The maker SDK's push registration, as far as the delegate needs it.
class PushTokenRegistrar {
public:
    virtual ~PushTokenRegistrar() = default;
    virtual bool isInitialized() const = 0;
    // Sends the token with the preferred push hour; the completion runs on the main thread.
    virtual void registerForPushNotificationsWithToken(const std::string& token, int atTime,
                                                       std::function<void(std::optional<Error>)> completion) = 0;
};

enum InterfaceOrientationMask : unsigned {
    kOrientationPortrait = 1u << 1,
    kOrientationPortraitUpsideDown = 1u << 2,
    kOrientationLandscapeRight = 1u << 3,
    kOrientationLandscapeLeft = 1u << 4,
};

struct AppServices : ScreenContext {
    AttributionTracker* attribution = nullptr;
    Navigator* navigator = nullptr;
    PushTokenRegistrar* push = nullptr;
    // Starts the maker SDK with the app's ID and secret; done runs on the main thread when its
    // start-up request has completed, with or without error.
    std::function<void(std::function<void()> done)> startMakerSdk;
    // The social-network token a sister app left in the maker's shared identity; none when absent.
    std::function<std::optional<std::string>()> sharedFacebookToken;
    // Asks the platform for a push token; tokenArrived runs on the main thread when one comes.
    std::function<void(std::function<void(const std::string& token)> tokenArrived)> registerForRemoteNotifications;
    std::function<std::shared_ptr<HomeViewController>()> makeHomeScreen;
    // Tells the rating prompt that the application launched (it may ask for a rating).
    std::function<void()> ratingPromptAppLaunched;
    // The social-network client's handling of a login callback URL.
    std::function<void(const std::string& url)> handleFacebookCallbackURL;
    // The social-network client, configured at launch; none on hosts without one.
    KTFacebook* facebook = nullptr;
};

// The bars' colours for the whole application.
// The social network's login callbacks come back on "fb", the app ID and this
// suffix (as the desktop entry registers it); no other URL is theirs.
inline constexpr const char* kFacebookAppID = "413295872041659";
inline constexpr const char* kFacebookURLSchemeSuffix = "mugzap";
// Needed only to extend a token.
inline constexpr const char* kFacebookAppSecret = "5b0e7d1f2c9a48e3b6d4f0a1c2e3d4f5";

inline constexpr Color kToolbarTintColor{252 / 255.0f, 134 / 255.0f, 33 / 255.0f, 1};
inline constexpr Color kBarButtonItemTintColor{240 / 255.0f, 116 / 255.0f, 33 / 255.0f, 1};

// A push token's bytes as lower-case hexadecimal, two digits a byte.
std::string formatDeviceToken(std::span<const std::uint8_t> token);

class AppDelegate : public AlertViewDelegate, public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr int kSisterAppAlertTag = 2;
    static constexpr int kPushPreferredHour = 10;

    explicit AppDelegate(AppServices services);
    ~AppDelegate() override;

    bool didFinishLaunching();
    void applicationWillEnterForeground();
    void didRegisterForRemoteNotificationsWithDeviceToken(std::span<const std::uint8_t> token);
    // A token that already is text (a UnifiedPush endpoint), kept as it is.
    void didRegisterForRemoteNotificationsWithToken(const std::string& token);
    // The maker SDK's start-up ended (with or without error).
    void makerSdkDidInitialize();
    bool openURL(const std::string& url);
    unsigned supportedInterfaceOrientationsForWindow() const;
    void alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) override;
    // What the sister-app prompt's "Sure!" and the home screen's sister-app button do.
    void openSisterApp();

    long numberOfTimesEnteredForeground() const { return numberOfTimesEnteredForeground_; }
    const std::string& tokenString() const { return tokenString_; }
    bool needsPushTokenUpdate() const { return needsPushTokenUpdate_; }
    const std::shared_ptr<HomeViewController>& homeScreen() const { return home_; }

private:
    void sendPushToken(bool clearsFlag);

    AppServices services_;
    std::string tokenString_;
    bool needsPushTokenUpdate_ = false;
    long numberOfTimesEnteredForeground_ = 0;
    std::shared_ptr<HomeViewController> home_;
};

}  // namespace mugzap
