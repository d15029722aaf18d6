#include <gtest/gtest.h>

#include <chrono>

#include "platform/host/url_opening.h"
#include "platform/storage/files.h"
#include "platform/storage/keyed_archive.h"
#include "sdk/promotions/vlq_promotion_manager.h"
#include "sdk/promotions/vlq_promotions.h"
#include "tests/promotions/fake_promotion_presenter.h"
#include "tests/promotions/promotion_bundle_fixture.h"
#include "tests/sdk/sdk_fixture.h"

namespace mugzap::test {
namespace {

using namespace std::chrono_literals;

// A minimal interstitial reply with one portrait screenshot. Its mugpaint scheme is not among the
// default opener's schemes, so the app counts as not installed.
nlohmann::json interstitialJSON() {
    return {{"promotion_id", 31},
            {"itunes_id", 9100},
            {"name", "Mug Paint"},
            {"url_scheme", "mugpaint"},
            {"price", 2.99},
            {"description", "Paint on mugs"},
            {"screenshots",
             {{"portrait", {{{"image_url", "https://cdn.test/1.png"}, {"width", 320}, {"height", 480}}}}}}};
}

// Records the delegate calls and the notifications, in one list.
struct EventLog : VLQPromotionManagerDelegate {
    // Delegate entries and observed notification names go into this one vector in arrival order,
    // which lets a test check that each delegate call comes before its notification.
    std::vector<std::string> events;
    void promotionWillLoadForViewController(const VLQPromotionHost&) override {
        events.push_back("delegate promotionWillLoad");
    }
    void promotionDidLoadForViewController(const VLQPromotionHost&) override {
        events.push_back("delegate promotionDidLoad");
    }
    void gridPromotionWillLoadForViewController(const VLQPromotionHost&) override {
        events.push_back("delegate gridWillLoad");
    }
    void gridPromotionDidLoadForViewController(const VLQPromotionHost&) override {
        events.push_back("delegate gridDidLoad");
    }
};

// Gives each test a started SDK, a manager wired to the fakes below, and ten notification
// observers feeding the same log as the delegate.
class PromotionManagerTest : public SdkTest {
protected:
    // The SDK is started before the manager is made on it, and the start's outcome is not checked
    // here. Two areas times five events register ten observers, each pushing the notification's
    // name into log.events.
    PromotionManagerTest() {
        Outcome started;
        startUp(started);
        makeManager();
        for (const char* area : {"interstitial", "grid"})
            for (const char* event : {"willLoad", "didLoad", "didFailLoading", "willOpen", "didOpen"})
                observers.push_back(
                    center.addObserver(std::string("com.velqor.promotions.") + area + ".notification." + event, nullptr,
                                       [this](const Notification& n) { log.events.push_back(n.name); }));
    }

    // Reports still on their way would reach this test's SDK after it is gone.
    ~PromotionManagerTest() override {
        MainQueue::shared().runFor(0.05);
        // Waits until networking has no requests in flight. The short runs before and after let
        // queued callbacks post their reports and finish.
        run([&] { return networking->activityCount() == 0; });
        MainQueue::shared().runFor(0.05);
    }

    // Replaces any earlier manager. Resources are split into app and sdk subfolders so a test
    // decides which shipped bundle exists. Images are cached in the temporary folder, and store
    // links go through the local affiliate server, with the redirect parameter left open at the
    // end of the prefix.
    void makeManager() {
        VLQPromotionManagerOptions options;
        options.appResources = resources.path() / "app";
        options.sdkResources = resources.path() / "sdk";
        options.images.cacheFolder = resources.path() / "cache";
        options.affiliatePrefix = affiliate.url("/click?id=vq&RD_PARM1=");
        options.storeHostSuffix = "store.test";
        // The delegate is a raw pointer to log. log is declared before manager, so it is destroyed
        // after the manager and outlives every delegate call.
        manager = VLQPromotionManager::create(*sdk, urls, presenter, options, center);
        manager->setDelegate(&log);
    }

    // Ships a grid bundle with the application.
    std::filesystem::path shipGrid() { return makeGridBundle(resources.path() / "app"); }

    // Stores the archived date now minus ago as promotionGridLastShownDate in the Mugzap identity
    // info. For example, ago = 3h puts the last showing three hours back.
    void setLastShownGrid(std::chrono::system_clock::duration ago) {
        identity->addInfo({{"promotionGridLastShownDate", archiveDate(std::chrono::system_clock::now() - ago)}},
                          "Mugzap");
    }

    // The newest controller of that kind the presenter made, or null before any.
    std::shared_ptr<FakePromotionController> grid() const { return presenter.latest(VLQPromotionKind::grid); }
    std::shared_ptr<FakePromotionController> interstitial() const {
        return presenter.latest(VLQPromotionKind::interstitial);
    }

    // Collects the repeat field of every promotions/present report of the given type, in request
    // order. A report without repeat yields -1.
    std::vector<long> repeats(const std::string& type) const {
        std::vector<long> found;
        for (const auto& request : backend.requestsFor("promotions/present"))
            if (request.body.value("promotion_type", "") == type) found.push_back(request.body.value("repeat", -1L));
        return found;
    }

    // Answers every click with a redirect to a store page. Tests read requestCount to see whether
    // the affiliate link was requested at all.
    StandInServer affiliate{[](httplib::Server& s) {
        s.Get("/click", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://apps.store.test/us/app/id9002?mt=8");
        });
    }};
    TemporaryDirectory resources;
    FakePromotionPresenter presenter;
    // Only http and https open, so app schemes fall back to store pages unless a test replaces the
    // opener.
    RecordingUrlOpener urls{{"http", "https"}};
    NotificationCenter center;
    // Holding the tokens for the fixture's lifetime keeps the observers registered.
    std::vector<ObserverToken> observers;
    EventLog log;
    std::shared_ptr<VLQPromotionManager> manager;
};

// Three cases around the two-hour rule: a showing 3h ago opens the grid by itself, 1h ago leaves
// it closed, and no date at all opens it.
TEST_F(PromotionManagerTest, DefaultFlowOpensTheGridByItselfOnlyTwoHoursAfterItWasLastShown) {
    backend.setReply("promotions/grid", {200, gridJSON().dump()});
    const struct {
        std::optional<std::chrono::hours> lastShown;
        bool opensByItself;
    } cases[] = {{3h, true}, {1h, false}, {std::nullopt, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastShown ? c.lastShown->count() : -1);
        // A fresh manager per case keeps loading state and the current grid from carrying over.
        // Clearing made makes grid() see only this case's controller.
        makeManager();
        presenter.made.clear();
        if (c.lastShown) {
            setLastShownGrid(*c.lastShown);
        } else {
            // Removing and re-adding the app drops its info, so no last shown date remains.
            identity->removeAppWithID("Mugzap");
            identity->addAppWithID("Mugzap");
        }
        manager->defaultPromotionsForViewController({});
        // Waits for visible and not loading together, so the open checks see the settled state.
        ASSERT_TRUE(run([&] { return grid() && grid()->isVisible() && !manager->isLoading(VLQPromotionKind::grid); }));
        EXPECT_EQ(grid()->isOpen(), c.opensByItself);
        EXPECT_EQ(grid()->openAutomatically(), c.opensByItself);
        EXPECT_TRUE(grid()->isPullable());
        if (c.opensByItself) {
            // Only an automatic opening is counted as an impression and stamps the last shown
            // date, which is checked to within a minute.
            ASSERT_TRUE(run([&] { return manager->impressionCount(VLQPromotionKind::grid) == 1; }));
            EXPECT_TRUE(manager->gridLastShownDate() > std::chrono::system_clock::now() - 1min);
        }
    }
}

// Nothing is shipped under app or sdk, so the grid must come from the backend. No interstitial
// reply is set, so only its request is checked.
TEST_F(PromotionManagerTest, WithoutAShippedGridTheInterstitialIsTriedWhileTheGridLoads) {
    backend.setReply("promotions/grid", {200, gridJSON().dump()});
    manager->defaultPromotionsForViewController({});
    // Both are asked for at once, before any reply.
    EXPECT_TRUE(manager->isLoading(VLQPromotionKind::interstitial));
    EXPECT_TRUE(manager->isLoading(VLQPromotionKind::grid));
    // The grid controller here is built from the fetch, so the grid is not marked preloaded.
    ASSERT_TRUE(run([&] { return backend.requestsFor("promotions/interstitial").size() == 1 && grid(); }));
    EXPECT_FALSE(manager->isPreloaded(VLQPromotionKind::grid));
}

// setLastShownGrid(1h) keeps the grid from opening by itself. The shipped bundle carries ID 77 and
// the fetch 78, so the ID tells which one the controller shows.
TEST_F(PromotionManagerTest, AShippedGridShowsBeforeTheFetchAndIsReplacedByIt) {
    ASSERT_FALSE(shipGrid().empty());
    setLastShownGrid(1h);
    auto fetched = gridJSON();
    fetched["promotion_id"] = 78;
    backend.setReply("promotions/grid", {200, fetched.dump()});
    manager->presentPullableGridPromotionInViewController({}, {}, false, {}, {});
    ASSERT_TRUE(grid());  // made from the shipped grid, before any reply
    EXPECT_TRUE(manager->isPreloaded(VLQPromotionKind::grid));
    EXPECT_EQ(grid()->promotion()->ID(), 77);
    // The fetched grid reloads the same controller instead of making a new one, which made.size()
    // of 1 confirms.
    ASSERT_TRUE(run([&] { return grid()->reloads == 1; }));
    EXPECT_FALSE(manager->isPreloaded(VLQPromotionKind::grid));
    EXPECT_EQ(grid()->promotion()->ID(), 78);
    EXPECT_EQ(presenter.made.size(), 1u);
}

// Only the SDK's bundle exists, at sdk/VLQPromotions.bundle/PreloadedPromotions. The grid is then
// preloaded but not from the app, and the present report says cache sdk.
TEST_F(PromotionManagerTest, WithoutTheAppsOwnBundleTheSDKsIsPreloadedAndReportedAsSuch) {
    ASSERT_FALSE(makeGridBundle(resources.path() / "sdk/VLQPromotions.bundle/PreloadedPromotions").empty());
    manager->presentPullableGridPromotionInViewController({}, {}, true, {}, {});
    ASSERT_TRUE(manager->currentGrid());
    EXPECT_TRUE(manager->currentGrid()->preloaded());
    EXPECT_FALSE(manager->currentGrid()->preloadedFromApp());
    ASSERT_TRUE(run([&] { return backend.requestsFor("promotions/present").size() == 1; }));
    const auto present = backend.requestsFor("promotions/present")[0].body;
    EXPECT_EQ(present["cache"], "sdk");
    EXPECT_EQ(present["auto"], true);
    EXPECT_EQ(present["promotion_type"], "grid");
}

// Plain PNG bytes replace the encrypted promotion, so reading the shipped bundle fails. The
// failure handler has already run, without an error, when the call returns.
TEST_F(PromotionManagerTest, ACorruptShippedPromotionMeansNoPreload) {
    const auto bundle = shipGrid();
    ASSERT_FALSE(writeFileAtomically(bundle / "promotion.enc", pngBytes(1)));
    bool failedWithoutError = false;
    manager->presentPullableGridPromotionInViewController({}, {}, false, {}, [&](std::optional<Error> error) {
        failedWithoutError = !error;
    });
    EXPECT_TRUE(failedWithoutError);
    EXPECT_FALSE(manager->isPreloaded(VLQPromotionKind::grid));
    EXPECT_FALSE(grid());
    // The backend has none either (204): nothing is shown.
    ASSERT_TRUE(run([&] { return !manager->isLoading(VLQPromotionKind::grid); }));
    EXPECT_FALSE(grid());
}

// Flipping one bit five bytes from the end of the encrypted tune icon makes its decryption fail.
// Mug Tune, the second app, keeps a non-empty icon path that names no file, while Mug Paint's icon
// exists.
TEST_F(PromotionManagerTest, AShippedGridWithACorruptIconGetsItsPlaceholder) {
    const auto bundle = shipGrid();
    auto icon = readFile(bundle / "icons/tune.png").value();
    icon[icon.size() - 5] ^= 1;
    ASSERT_FALSE(writeFileAtomically(bundle / "icons/tune.png", icon));
    manager->presentPullableGridPromotionInViewController({}, {}, false, {}, {});
    ASSERT_TRUE(manager->currentGrid());
    const auto& apps = manager->currentGrid()->apps();
    EXPECT_TRUE(std::filesystem::exists(vlqFilePath(apps[0]->iconURL())));
    EXPECT_FALSE(std::filesystem::exists(vlqFilePath(apps[1]->iconURL())));
    EXPECT_FALSE(vlqFilePath(apps[1]->iconURL()).empty());
}

// Grid and interstitial replies are both set. The interstitial requested while the grid is open
// must wait for the grid to close, and must be presented only once.
TEST_F(PromotionManagerTest, TheInterstitialAskedForWhileTheGridIsOpenWaitsForItToCloseOnce) {
    backend.setReply("promotions/grid", {200, gridJSON().dump()});
    backend.setReply("promotions/interstitial", {200, interstitialJSON().dump()});
    VLQPromotions promotions(manager);
    promotions.presentPullableGridInViewController({}, true, [&] { promotions.dismissGridFromViewController({}); });
    ASSERT_TRUE(run([&] { return promotions.isGridOpen(); }));
    promotions.presentPromotionFromViewController({}, [&] { promotions.dismissPromotionFromViewController({}); });
    ASSERT_TRUE(run([&] { return interstitial() != nullptr; }));
    // A fifth of a second with the grid still open: the interstitial controller exists but is not
    // presented.
    MainQueue::shared().runFor(0.2);
    EXPECT_FALSE(promotions.isPromotionOpen());
    // Closing the grid lets the waiting interstitial present.
    grid()->pressClose();
    ASSERT_TRUE(run([&] { return promotions.isPromotionOpen(); }));
    EXPECT_FALSE(promotions.isGridOpen());
    EXPECT_TRUE(promotions.isGridVisible());  // the drawer keeps its handle
    // The waiting work ran; opening and closing the drawer again presents nothing more.
    grid()->presentAnimated(true, {});
    ASSERT_TRUE(run([&] { return promotions.isGridOpen(); }));
    grid()->pressClose();
    ASSERT_TRUE(run([&] { return !promotions.isGridOpen(); }));
    MainQueue::shared().runFor(0.2);
    // One present and one impression show that the deferred work ran a single time.
    EXPECT_EQ(interstitial()->presents, 1);
    EXPECT_EQ(manager->impressionCount(VLQPromotionKind::interstitial), 1);
}

// repeat counts the openings of one fetched interstitial. The first opening is 0 and reopening the
// same controller is 1. After pressClose the next promotion is fetched anew and starts at 0,
// giving {0, 1, 0} and two fetches.
TEST_F(PromotionManagerTest, RepeatCountsTheOpeningsOfOneFetchedPromotion) {
    backend.setReply("promotions/interstitial", {200, interstitialJSON().dump()});
    VLQPromotions promotions(manager);
    auto dismiss = [&] { promotions.dismissPromotionFromViewController({}); };
    promotions.presentPromotionFromViewController({}, dismiss);
    ASSERT_TRUE(run([&] { return promotions.isPromotionOpen(); }));
    // The screen is closed and opened again without a new fetch.
    auto first = interstitial();
    first->dismissAnimated(true, {});
    ASSERT_TRUE(run([&] { return !promotions.isPromotionOpen(); }));
    first->presentAnimated(true, {});
    ASSERT_TRUE(run([&] { return promotions.isPromotionOpen(); }));
    // Closed with its button it is forgotten; the next one is fetched anew.
    first->pressClose();
    ASSERT_TRUE(run([&] { return !promotions.isPromotionOpen(); }));
    promotions.presentPromotionFromViewController({}, dismiss);
    ASSERT_TRUE(run([&] { return promotions.isPromotionOpen() && repeats("interstitial").size() == 3; }));
    EXPECT_EQ(repeats("interstitial"), (std::vector<long>{0, 1, 0}));
    EXPECT_EQ(backend.requestsFor("promotions/interstitial").size(), 2u);
    EXPECT_NE(interstitial(), first);
    // The first present report names promotion 31 and is not automatic. Being fetched rather than
    // shipped, it has no cache field.
    const auto present = backend.requestsFor("promotions/present").front().body;
    EXPECT_EQ(present["promotion_id"], 31);
    EXPECT_EQ(present["auto"], false);
    EXPECT_FALSE(present.contains("cache"));
}

TEST_F(PromotionManagerTest, AnAppWhoseSchemeOpensIsOpenedStraightAway) {
    urls = RecordingUrlOpener({"http", "https", "mugpaint"});
    auto app =
        VLQPromotionApp::initWithDictionary({{"promotion_id", 4}, {"itunes_id", 9100}, {"url_scheme", "mugpaint"}});
    manager->openAppStoreLinkWithApp(app, {{"promotion_type", "grid"}, {"position", 2}, {"auto", true}});
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"mugpaint://"}));
    EXPECT_FALSE(presenter.loaderShownAt);
    ASSERT_TRUE(run([&] { return backend.requestsFor("track/promo_click").size() == 1; }));
    const auto click = backend.requestsFor("track/promo_click")[0].body;
    EXPECT_EQ(click["promotion_id"], 4);
    EXPECT_EQ(click["itunes_id"], 9100);
    EXPECT_EQ(click["position"], 2);
    EXPECT_EQ(click["auto"], true);
    EXPECT_EQ(affiliate.requestCount(), 0);
}

// mugtune cannot open, so the store page goes through the affiliate link. The loader shows at once
// and is hidden before the URL opens, at least a second after it appeared.
TEST_F(PromotionManagerTest, OtherwiseTheLoaderStaysAtLeastASecondBeforeTheStorePage) {
    auto app =
        VLQPromotionApp::initWithDictionary({{"promotion_id", 4}, {"itunes_id", 9002}, {"url_scheme", "mugtune"}});
    manager->openAppStoreLinkWithApp(app, {{"promotion_type", "interstitial"}});
    EXPECT_TRUE(presenter.loaderShown);
    ASSERT_TRUE(run([&] { return !urls.openedURLs().empty(); }));
    EXPECT_FALSE(presenter.loaderShown);
    ASSERT_TRUE(presenter.loaderShownAt && presenter.loaderHiddenAt);
    EXPECT_GE(*presenter.loaderHiddenAt - *presenter.loaderShownAt, 1s);
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"https://flathub.org/us/app/id9002?mt=8"}));
    EXPECT_EQ(affiliate.requestCount(), 1);  // the store's redirect was not followed
    // The store URL, with uo and partnerId added, follows the prefix percent-encoded twice. For
    // example %253A is %3A encoded again.
    EXPECT_EQ(manager->affiliateURL(9002),
              affiliate.url("/click?id=vq&RD_PARM1=") +
                  "https%253A%252F%252Fflathub.org%252Fapp%252Fid9002%253Fmt%253D8%2526uo%253D4%2526partnerId%253D30");
}

// With no reply set, the failure handler gets an empty optional error. The outer optional only
// records that the handler ran.
TEST_F(PromotionManagerTest, NoPromotionAvailableIsAFailureWithoutError) {
    std::optional<std::optional<Error>> failure;
    manager->presentInterstitialPromotionFromViewController({}, {}, {}, [&](std::optional<Error> e) { failure = e; });
    ASSERT_TRUE(run([&] { return failure.has_value(); }));
    EXPECT_FALSE(*failure);
    EXPECT_FALSE(interstitial());
    EXPECT_FALSE(manager->isLoading(VLQPromotionKind::interstitial));
}

// The second fetch is served from memory, so the backend sees a single request, and that request
// carries the idid query parameter once.
TEST_F(PromotionManagerTest, AFetchedPromotionIsKeptForTheProcess) {
    backend.setReply("promotions/interstitial", {200, interstitialJSON().dump()});
    int fetched = 0;
    for (int i = 0; i < 2; ++i) {
        manager->fetchInterstitialPromotionWithSuccessHandler([&](auto&&...) { ++fetched; }, {});
        ASSERT_TRUE(run([&] { return fetched == i + 1; }));
    }
    EXPECT_EQ(backend.requestsFor("promotions/interstitial").size(), 1u);
    const auto query = backend.requestsFor("promotions/interstitial")[0].query;
    EXPECT_EQ(query.count("idid"), 1u);
}

// For a successful fetch the log holds exactly four entries: each delegate call immediately
// followed by its notification, willLoad then didLoad.
TEST_F(PromotionManagerTest, EveryDelegateCallIsFollowedByItsNotification) {
    backend.setReply("promotions/interstitial", {200, interstitialJSON().dump()});
    bool done = false;
    manager->fetchInterstitialPromotionWithSuccessHandler([&](auto&&...) { done = true; }, {});
    ASSERT_TRUE(run([&] { return done; }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"delegate promotionWillLoad",
                                                    "com.velqor.promotions.interstitial.notification.willLoad",
                                                    "delegate promotionDidLoad",
                                                    "com.velqor.promotions.interstitial.notification.didLoad"}));
}

// A 500 reply sets gridRetryLater. The foreground notification then fetches again, shows the grid
// and clears the flag, and a later foreground sends no further request.
TEST_F(PromotionManagerTest, AFailedGridFetchIsTriedAgainOnReturnToTheForeground) {
    backend.setReply("promotions/grid", {500, "{}"});
    manager->presentPullableGridPromotionInViewController({}, {}, false, {}, {});
    ASSERT_TRUE(run([&] { return !manager->isLoading(VLQPromotionKind::grid); }));
    EXPECT_TRUE(manager->gridRetryLater());
    backend.setReply("promotions/grid", {200, gridJSON().dump()});
    center.postNotification(kApplicationWillEnterForegroundNotification, nullptr);
    ASSERT_TRUE(run([&] { return grid() && grid()->isVisible(); }));
    EXPECT_FALSE(manager->gridRetryLater());
    EXPECT_EQ(backend.requestsFor("promotions/grid").size(), 2u);
    // Once fetched, coming back does nothing more.
    center.postNotification(kApplicationWillEnterForegroundNotification, nullptr);
    MainQueue::shared().runFor(0.2);
    EXPECT_EQ(backend.requestsFor("promotions/grid").size(), 2u);
}

// The start-up fails because nothing answers at the loopback port 1 address. The fetch then fails
// with code 112 and sets reinitializeSDK. Once the base URL points back at the backend, the next
// fetch clears that flag at once and sends one more app_start before its grid request succeeds.
TEST_F(PromotionManagerTest, AFailedStartUpStartsTheSDKAgainBeforeTheNextFetch) {
    makeSdk("http://127.0.0.1:1/rest/v1/");
    Outcome failedStart;
    startUp(failedStart);
    ASSERT_TRUE(failedStart.error);
    makeManager();
    std::optional<Error> error;
    manager->fetchGridPromotionWithSuccessHandler({}, [&](std::optional<Error> e) { error = e; });
    ASSERT_TRUE(run([&] { return error.has_value(); }));
    EXPECT_EQ(error->code, 112);
    EXPECT_TRUE(manager->reinitializeSDK());
    // The backend is back: the next fetch starts the SDK first, then fetches.
    sdk->context().baseURL = backend.baseURL();
    const auto startsBefore = backend.requestsFor("track/app_start").size();
    backend.setReply("promotions/grid", {200, gridJSON().dump()});
    bool fetched = false;
    manager->fetchGridPromotionWithSuccessHandler([&](auto&&...) { fetched = true; }, {});
    EXPECT_FALSE(manager->reinitializeSDK());
    ASSERT_TRUE(run([&] { return fetched; }));
    EXPECT_EQ(backend.requestsFor("track/app_start").size(), startsBefore + 1);
}

// Default options point at the application's own resources, so this reads the grid bundle shipped
// there. vlqCheckBundle reports no problems, the six apps' icons and the background decrypt to
// existing files, and presenting it reports cache app.
TEST_F(PromotionManagerTest, TheGridShippedWithTheApplicationIsFoundSoundAndPreloaded) {
    VLQPromotionManagerOptions options;  // the application's own resources
    options.images.cacheFolder = resources.path() / "cache";
    manager = VLQPromotionManager::create(*sdk, urls, presenter, options, center);
    bool fromApp = false;
    const auto bundle = manager->bundlePathForPromotion(VLQPromotionKind::grid, fromApp);
    ASSERT_FALSE(bundle.empty());
    EXPECT_TRUE(fromApp);
    EXPECT_EQ(vlqCheckBundle(bundle, kVLQBundlePassword), std::vector<std::string>{});
    manager->presentPullableGridPromotionInViewController({}, {}, false, {}, {});
    const auto shipped = manager->currentGrid();
    ASSERT_TRUE(shipped);
    EXPECT_TRUE(shipped->preloadedFromApp());
    EXPECT_EQ(shipped->apps().size(), 6u);
    for (const auto& app : shipped->apps()) EXPECT_TRUE(std::filesystem::exists(vlqFilePath(app->iconURL())));
    EXPECT_TRUE(std::filesystem::exists(vlqFilePath(shipped->backgroundURL())));
    ASSERT_TRUE(grid());
    grid()->presentAnimated(true, {});
    ASSERT_TRUE(run([&] { return backend.requestsFor("promotions/present").size() == 1; }));
    EXPECT_EQ(backend.requestsFor("promotions/present")[0].body["cache"], "app");
}

}  // namespace
}  // namespace mugzap::test
