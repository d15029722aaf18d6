// The home screen with the maker's promotions for real: the manager against the
// stand-in backend, shown by the promotion screens in the home screen's window.

#include <gtest/gtest.h>

#include <chrono>

#include "app/home_layout.h"
#include "app/home_view_controller.h"
#include "platform/storage/keyed_archive.h"
#include "platform/views/gesture_dispatch.h"
#include "promotions/vlq_promotion_screens.h"
#include "sdk/promotions/vlq_promotions.h"
#include "tests/app/shell_fixture.h"
#include "tests/promotions/promotion_bundle_fixture.h"
#include "tests/sdk/sdk_fixture.h"

namespace mugzap::test {
namespace {

using namespace std::chrono_literals;

nlohmann::json interstitialReply() {
    return {{"promotion_id", 31},       {"itunes_id", 9100}, {"name", "Mug Paint"},
            {"url_scheme", "mugpaint"}, {"price", 2.99},     {"description", "Paint on mugs"}};
}

class HomePromotionsTest : public SdkTest, public ShellFixture {
protected:
    HomePromotionsTest() {
        Outcome started;
        startUp(started);
        backend.setReply("promotions/grid", {204, ""});
        backend.setReply("promotions/interstitial", {204, ""});
        makeGridBundle(resources.path() / "app");
    }
    // Reports still on their way would reach this test's SDK after it is gone.
    ~HomePromotionsTest() override {
        home.reset();
        MainQueue::shared().runFor(0.05);
        run([&] { return networking->activityCount() == 0; });
        MainQueue::shared().runFor(0.05);
    }

    void setLastShownGrid(std::chrono::system_clock::duration ago) {
        identity->addInfo({{"promotionGridLastShownDate", archiveDate(std::chrono::system_clock::now() - ago)}},
                          "Mugzap");
    }
    // The home screen, shown; the promotions begin on the main queue's next turn.
    void showHome() {
        VLQPromotionViewServices services;
        services.context() = screenContext();
        services.navigator = &navigator;
        services.loadImage = vlqImageLoader();
        screens = std::make_unique<VLQPromotionScreens>(services);
        VLQPromotionManagerOptions options;
        options.appResources = resources.path() / "app";
        options.sdkResources = resources.path() / "sdk";
        options.images.cacheFolder = resources.path() / "cache";
        promotions = std::make_unique<VLQPromotions>(VLQPromotionManager::create(*sdk, urls, *screens, options));
        HomeServices s = homeServices();
        s.promotions = promotions.get();
        home = HomeViewController::init(s);
        home->viewDidLoad();
        navigator.setRootScreen(home->screen());
        touches.setRoot(home->screen().window);
    }
    // The drawer: what the promotions put into the home screen's window beside its view.
    View* drawer() const {
        const auto& views = home->screen().window->subviews();
        return views.size() == 2 ? views[1].get() : nullptr;
    }
    float windowHeight() const { return home->screen().window->bounds().size.height; }
    bool drawerAt(float y) {
        // At rest there and taking touches again (a bounce passes through its resting place): the
        // bar's glowing button keeps the animator busy elsewhere.
        return run([&] {
            return drawer() && drawer()->frame().origin.y == y && drawer()->isUserInteractionEnabled() &&
                   !animator.isAnimating(*drawer(), MainQueue::now());
        });
    }

    TemporaryDirectory resources;
    std::unique_ptr<VLQPromotionScreens> screens;
    std::unique_ptr<VLQPromotions> promotions;
    std::shared_ptr<HomeViewController> home;
    GestureDispatcher touches;
};

TEST_F(HomePromotionsTest, AGridNeverShownOpensByItselfOnceTheScreenShows) {
    showHome();
    EXPECT_EQ(drawer(), nullptr);  // not before the screen is on show
    ASSERT_TRUE(drawerAt(0));
    EXPECT_TRUE(promotions->isGridOpen());
}

TEST_F(HomePromotionsTest, AGridShownThreeHoursAgoOpensByItself) {
    setLastShownGrid(3h);
    showHome();
    ASSERT_TRUE(drawerAt(0));
}

TEST_F(HomePromotionsTest, AGridShownAnHourAgoOnlyBouncesItsHandleIn) {
    setLastShownGrid(1h);
    showHome();
    ASSERT_TRUE(run([&] { return promotions->isGridVisible(); }));
    ASSERT_TRUE(drawerAt(windowHeight() - 35));
    EXPECT_FALSE(promotions->isGridOpen());
    // The mouse pulls it open.
    const Point handle{100, windowHeight() - 15};
    ASSERT_TRUE(touches.panBegan(handle));
    touches.panChanged({100, 100}, {0, handle.y - 100});
    touches.panEnded({100, 100}, {0, 100 - handle.y});
    ASSERT_TRUE(drawerAt(0));
    EXPECT_TRUE(promotions->isGridOpen());
}

// The handle resting at the bottom covers none of the photo sources: their lowest points are theirs.
TEST_F(HomePromotionsTest, TheRestingHandleLeavesThePhotoSourcesTheirTouches) {
    setLastShownGrid(1h);
    showHome();
    ASSERT_TRUE(drawerAt(windowHeight() - 35));
    View& window = *home->screen().window;
    int sources = 0;
    for (const auto& view : home->view()->subviews()) {
        if (view->bounds().size != Size{kHomeSourceSide, kHomeSourceSide}) continue;
        ++sources;
        const Point bottom = view->convertPointToView({kHomeSourceSide / 2, kHomeSourceSide - 1}, &window);
        View* hit = hitTest(window, bottom);
        bool inside = false;
        for (View* v = hit; v; v = v->superview()) inside = inside || v == view.get();
        EXPECT_TRUE(inside) << "the source at x " << view->frame().minX();
        EXPECT_LE(view->frame().maxY(), drawer()->frame().minY());
    }
    EXPECT_EQ(sources, 3);
}

// The window made shorter or longer: the handle keeps to its bottom edge, and the drawer to its size.
TEST_F(HomePromotionsTest, TheHandleFollowsTheWindowsBottomEdge) {
    setLastShownGrid(1h);
    showHome();
    ASSERT_TRUE(drawerAt(windowHeight() - 35));
    for (const float height : {540.0f, 640.0f}) {
        SCOPED_TRACE(height);
        home->screen().didResize({360, height});
        ASSERT_EQ(windowHeight(), height);
        // Where it goes (it slides there on screen).
        EXPECT_EQ(drawer()->frame(), Rect(0, height - 35, 360, height));
    }
}

TEST_F(HomePromotionsTest, TheInterstitialWaitsForTheOpenGridToClose) {
    backend.setReply("promotions/interstitial", {200, interstitialReply().dump()});
    showHome();
    ASSERT_TRUE(drawerAt(0));
    ASSERT_TRUE(run([&] { return backend.requestsFor("promotions/interstitial").size() == 1; }));
    MainQueue::shared().runFor(0.2);
    EXPECT_TRUE(navigator.modals().empty());
    // The drawer's own button closes it; then the interstitial comes.
    const float width = home->screen().window->bounds().size.width;
    ASSERT_TRUE(touches.tap({width - 20, 17}));
    ASSERT_TRUE(run([&] { return navigator.modals().size() == 1; }));
    EXPECT_FALSE(promotions->isGridOpen());
    EXPECT_TRUE(promotions->isGridVisible());
    EXPECT_TRUE(promotions->isPromotionOpen());
    // Its close button dismisses it through the manager.
    navigator.modals()[0].close();
    ASSERT_TRUE(run([&] { return navigator.modals().empty(); }));
    EXPECT_FALSE(promotions->isPromotionOpen());
}

TEST_F(HomePromotionsTest, ReturningToTheForegroundPresentsTheInterstitial) {
    setLastShownGrid(1h);
    showHome();
    ASSERT_TRUE(run([&] { return promotions->isGridVisible(); }));
    backend.setReply("promotions/interstitial", {200, interstitialReply().dump()});
    home->appWillEnterForeground();
    ASSERT_TRUE(run([&] { return navigator.modals().size() == 1; }));
}

}  // namespace
}  // namespace mugzap::test
