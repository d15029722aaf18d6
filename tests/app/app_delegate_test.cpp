/*
 * Tests the app delegate's launch on a shell fixture whose defaults, alerts, navigator, store
 * pages, URL opener and queue persist across launches. Each launch() builds a fresh delegate on
 * that same stored state. The AppServices hooks record what the delegate calls, or hold its
 * callbacks so tests can later play the SDK or the system. The tests cover the foreground count
 * and the sister-app prompt, push-token sending around SDK readiness, login URL routing, and the
 * orientations the window allows.
 */
#include "app/app_delegate.h"

#include <gtest/gtest.h>

#include "analytics/attribution_tracker.h"
#include "editor/zira_dorev_view_controller.h"
#include "platform/runtime/application_activity.h"
#include "social/graph/kt_facebook.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

// Records each token and time it is asked to send, then answers at once, synchronously, with
// reply. Tests flip initialized to make the SDK ready.
class FakeRegistrar : public PushTokenRegistrar {
public:
    bool initialized = false;
    std::optional<Error> reply;
    std::vector<std::pair<std::string, int>> sent;
    bool isInitialized() const override { return initialized; }
    void registerForPushNotificationsWithToken(const std::string& token, int atTime,
                                               std::function<void(std::optional<Error>)> completion) override {
        sent.emplace_back(token, atTime);
        completion(reply);
    }
};

class AppDelegateTest : public ::testing::Test, protected test::ShellFixture {
protected:
    std::shared_ptr<AppDelegate> launch() {
        AppServices s;
        s.context() = screenContext();
        s.attribution = &attribution;
        s.navigator = &navigator;
        s.push = &registrar;
        // Each launch gets a new home screen, built on the fixture's services.
        s.makeHomeScreen = [this] { return HomeViewController::init(homeServices()); };
        s.handleFacebookCallbackURL = [this](const std::string& url) { callbacks.push_back(url); };
        s.ratingPromptAppLaunched = [this] { ++ratingLaunches; };
        // Holds the start completion instead of running it, so each test decides when the SDK is
        // ready.
        s.startMakerSdk = [this](std::function<void()> done) { sdkStarted = std::move(done); };
        s.sharedFacebookToken = [this] { return sharedToken; };
        s.facebook = facebook.get();
        // Keeps the callback the delegate registers; calling it plays the arrival of a push
        // endpoint.
        s.registerForRemoteNotifications = [this](std::function<void(const std::string&)> arrived) {
            pushArrived = std::move(arrived);
        };
        auto delegate = std::make_shared<AppDelegate>(std::move(s));
        // Every launch must report success.
        EXPECT_TRUE(delegate->didFinishLaunching());
        return delegate;
    }

    AttributionTracker attribution{folder.path() / "attribution.log"};
    FakeRegistrar registrar;
    std::vector<std::string> callbacks;
    int ratingLaunches = 0;
    std::function<void()> sdkStarted;
    std::optional<std::string> sharedToken;
    std::function<void(const std::string&)> pushArrived;
    // One client serves all launches, so a token adopted on one launch is still visible
    // afterwards.
    std::unique_ptr<KTFacebook> facebook =
        std::make_unique<KTFacebook>(KTFacebookEnvironment{defaults.get(), nullptr, {}, {}, {}, {}, {}});
};

TEST_F(AppDelegateTest, LaunchStartsTheMakerSdk) {
    auto app = launch();
    EXPECT_TRUE(sdkStarted);
}

TEST_F(AppDelegateTest, APushEndpointWaitsForTheMakerSdk) {
    auto app = launch();
    ASSERT_TRUE(pushArrived);
    // The endpoint arrives while the registrar reports it is not initialised, so it is only marked
    // as pending.
    pushArrived("https://push.example/up?token=Qx1");
    EXPECT_TRUE(app->needsPushTokenUpdate());
    EXPECT_TRUE(registrar.sent.empty());
    registrar.initialized = true;
    // Running the held completion sends the pending endpoint, once.
    sdkStarted();
    ASSERT_EQ(registrar.sent.size(), 1u);
    EXPECT_EQ(registrar.sent[0], (std::pair<std::string, int>{"https://push.example/up?token=Qx1", 10}));
}

TEST_F(AppDelegateTest, LaunchConfiguresTheSocialClientAndTakesASisterAppsToken) {
    launch();
    EXPECT_EQ(facebook->facebookAppID(), kFacebookAppID);
    EXPECT_TRUE(facebook->isFacebookAppIDValid());
    EXPECT_EQ(facebook->facebookAppSecret().size(), 32u);
    EXPECT_EQ(facebook->urlSchemeSuffix(), "mugzap");
    EXPECT_FALSE(facebook->accessToken());
    // An empty shared token is ignored, just like an absent one.
    sharedToken = "";
    launch();
    EXPECT_FALSE(facebook->accessToken());
    sharedToken = "FROM-SISTER-APP";
    launch();
    EXPECT_EQ(facebook->accessToken(), "FROM-SISTER-APP");
    // The adopted token is also written to the defaults under the client's key.
    EXPECT_EQ(defaults->stringForKey(kKTFacebookAccessTokenKey), "FROM-SISTER-APP");
}

TEST_F(AppDelegateTest, LaunchCountsStartsTheServicesAndShowsTheHomeScreen) {
    auto app = launch();
    // The launch itself counts as the first entry to the foreground.
    EXPECT_EQ(app->numberOfTimesEnteredForeground(), 1);
    EXPECT_EQ(defaults->integerForKey("numberEnteredForeground"), 1);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    EXPECT_TRUE(attribution.isStarted());
    // The logs are the user's own data: theirs alone to read.
    for (const char* log : {"attribution.log", "analytics.log"}) {
        const auto path = folder.path() / log;
        ASSERT_TRUE(std::filesystem::exists(path)) << log;
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << log;
    }
    ASSERT_EQ(navigator.stack().size(), 1u);
    EXPECT_EQ(navigator.stack()[0].owner, std::shared_ptr<void>(app->homeScreen()));
    EXPECT_EQ(loggedNames().front(), "MZ7Q4K2XW9D3HB6TLP8R");
    // The rating prompt hears of each launch once.
    EXPECT_EQ(ratingLaunches, 1);
    // The maker's promotions hear of the return to the foreground.
    int heard = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kApplicationWillEnterForegroundNotification, app.get(),
                                                                 [&](const Notification&) { ++heard; });
    app->applicationWillEnterForeground();
    // A return to the foreground posts the notification but does not count as a rating launch.
    EXPECT_EQ(ratingLaunches, 1);
    EXPECT_EQ(heard, 1);
}

TEST_F(AppDelegateTest, TheSisterAppPromptComesOnceWhenAReturnMakesTheCountFour) {
    auto app = launch();
    // Returns two and three leave the count below four, so no prompt appears.
    for (int i = 2; i <= 3; ++i) {
        app->applicationWillEnterForeground();
        EXPECT_TRUE(alerts.visibleAlerts().empty()) << i;
    }
    app->applicationWillEnterForeground();
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    const Alert prompt = alerts.visibleAlerts()[0];
    EXPECT_EQ(prompt.title, "Want to swap faces instead?");
    EXPECT_EQ(prompt.message, "Try out Mugzap - Trade!");
    EXPECT_EQ(prompt.buttonTitles(), (std::vector<std::string>{"No thanks", "Sure!"}));
    EXPECT_EQ(prompt.tag, AppDelegate::kSisterAppAlertTag);
    // Button 0 dismisses the prompt without opening a store page.
    alerts.pressButton(0);
    EXPECT_TRUE(storePages.empty());
    // Returns five to seven go past four, so the prompt never comes again.
    for (int i = 5; i <= 7; ++i) app->applicationWillEnterForeground();
    EXPECT_TRUE(alerts.visibleAlerts().empty());
}

TEST_F(AppDelegateTest, FourLaunchesInARowNeverPrompt) {
    // Each launch adds one to the stored count. The fifth launch makes it five, and the return
    // then makes six, never the four the prompt needs.
    for (int i = 0; i < 4; ++i) launch();
    EXPECT_EQ(defaults->integerForKey("numberEnteredForeground"), 4);
    auto app = launch();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(alerts.visibleAlerts().empty());
}

TEST_F(AppDelegateTest, SureOpensTheSisterAppOrItsStorePage) {
    auto app = launch();
    // Button 1, when the opener has no handler for the sister app's scheme, opens its store page.
    app->alertViewDidDismissWithButtonIndex({}, 1);
    EXPECT_EQ(storePages, (std::vector<std::string>{"651409413"}));
    // Now the opener reports the sister app's scheme, so the same button opens that app's URL
    // instead.
    urls = RecordingUrlOpener({"mugzaptrade"});
    app->alertViewDidDismissWithButtonIndex({}, 1);
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"mugzaptrade://"}));
    // Any other button index does nothing.
    app->alertViewDidDismissWithButtonIndex({}, 2);
    EXPECT_EQ(urls.openedURLs().size(), 1u);
}

TEST(DeviceToken, IsLowerCaseHexWithoutSeparators) {
    const std::uint8_t token[] = {0x0a, 0xff};
    // Each byte becomes two lower-case hex digits; an empty token gives an empty string.
    EXPECT_EQ(formatDeviceToken(token), "0aff");
    EXPECT_EQ(formatDeviceToken({}), "");
}

TEST_F(AppDelegateTest, ATokenBeforeTheSdkIsReadyIsSentWhenItIs) {
    auto app = launch();
    const std::uint8_t token[] = {0x0a, 0xff};
    // The SDK is not ready yet, so the token waits.
    app->didRegisterForRemoteNotificationsWithDeviceToken(token);
    EXPECT_TRUE(app->needsPushTokenUpdate());
    EXPECT_TRUE(registrar.sent.empty());
    registrar.initialized = true;
    // Once the SDK reports ready, the delegate sends the waiting token.
    app->makerSdkDidInitialize();
    EXPECT_EQ(registrar.sent, (std::vector<std::pair<std::string, int>>{{"0aff", 10}}));
    // Only a send started by the token handler clears the flag.
    EXPECT_TRUE(app->needsPushTokenUpdate());
    EXPECT_EQ(loggedNames().back(), "Registered for Push");
}

TEST_F(AppDelegateTest, ATokenAfterTheSdkIsReadyIsSentAtOnce) {
    auto app = launch();
    registrar.initialized = true;
    // The registrar answers the send with an error.
    registrar.reply = Error{"com.velqor.sdk", 3, "offline"};
    const std::uint8_t token[] = {0xde, 0xad};
    app->didRegisterForRemoteNotificationsWithDeviceToken(token);
    EXPECT_EQ(app->tokenString(), "dead");
    // A direct send clears the flag even when it fails; the failure is only logged.
    EXPECT_FALSE(app->needsPushTokenUpdate());
    EXPECT_EQ(loggedNames().back(), "Push Registration Error");
}

TEST_F(AppDelegateTest, OnlyTheAppsOwnLoginSchemeGoesToTheSocialNetworkClientAndEveryUrlIsAccepted) {
    auto app = launch();
    // The app's own scheme is "fb", then the app ID, then the suffix.
    const std::string ours = std::string("fb") + kFacebookAppID + kFacebookURLSchemeSuffix;
    const std::string login = ours + "://authorize#access_token=x";
    const std::string shouted = "FB" + std::string(kFacebookAppID) + "MUGZAP://authorize#access_token=y";
    // Only the first two URLs reach the client, since the scheme matches regardless of case. A
    // different app ID, an extra letter after the suffix, a bare "fb", other schemes and the
    // scheme text alone are not routed.
    const std::vector<std::string> opened = {login,
                                             shouted,
                                             "fb123456789012345mugzap://authorize#access_token=x",
                                             ours + "x://authorize",
                                             "fb://profile/1",
                                             "mugzap://x",
                                             "https://fb.com",
                                             ours};
    // openURL accepts every URL, whether routed or not.
    for (const std::string& url : opened) EXPECT_TRUE(app->openURL(url)) << url;
    EXPECT_EQ(callbacks, (std::vector<std::string>{login, shouted}));
}

TEST_F(AppDelegateTest, OnlyTheEditorTurnsToLandscape) {
    auto app = launch();
    EXPECT_EQ(app->supportedInterfaceOrientationsForWindow(), unsigned{kOrientationPortrait});
    // Picking an image makes the home screen open the editor, which happens on the queue.
    app->homeScreen()->imagePickerControllerDidFinishPickingImage(Image(test::solid(200, 200, {9, 9, 9, 255})));
    ASSERT_TRUE(queue.runUntil([&] { return app->homeScreen()->editor() != nullptr; }, 30));
    EXPECT_EQ(app->supportedInterfaceOrientationsForWindow(),
              unsigned{kOrientationPortrait | kOrientationLandscapeLeft | kOrientationLandscapeRight});
    auto editor = app->homeScreen()->editor();
    // Let the editor finish loading before dismissing it.
    queue.runUntil([&] { return !editor->isLoading(); }, 30);
    navigator.dismissModal(false);
    // With the editor dismissed, the window is back to portrait only.
    EXPECT_EQ(app->supportedInterfaceOrientationsForWindow(), unsigned{kOrientationPortrait});
}

}  // namespace
}  // namespace mugzap
