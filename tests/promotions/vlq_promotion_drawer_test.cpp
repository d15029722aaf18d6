/*
 * Exercises the grid promotion drawer end to end in the shared fixture's phone-sized host. The
 * drawer is placed, shown with a bouncing handle, opened and closed by taps, drags, keys and its
 * top button, and it reports each step to the recording delegate and as notifications. Drags run
 * against a clock the fixture advances, so release speeds are known. Other tests check the app
 * grid inside: its shape per host size, parallax, icons, check marks and the parameters of a
 * tapped app.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/context.h"
#include "platform/graphics/image_codec.h"
#include "platform/runtime/notification_center.h"
#include "platform/storage/files.h"
#include "platform/views/gesture_dispatch.h"
#include "promotions/vlq_promotion_grid_apps_view.h"
#include "promotions/vlq_promotion_grid_bars.h"
#include "promotions/vlq_promotion_grid_featured_app_view.h"
#include "promotions/vlq_promotion_grid_view_controller.h"
#include "sdk/promotions/vlq_promotion_grid.h"
#include "sdk/promotions/vlq_promotion_images.h"
#include "platform/views/keyboard_focus.h"
#include "tests/promotions/promotion_screens_fixture.h"
#include "tests/support/focus_table.h"

namespace mugzap {
namespace {

using test::gridJson;

// The grid drawer in a 360 × 596 host: closed, its 35-point handle shows at y = 561.
struct DrawerFixture : test::PromotionScreensFixture {
    // Made fresh by make(). Cases that loop reset it between runs.
    std::shared_ptr<VLQPromotionGridViewController> controller;
    GestureDispatcher touches;
    // Drag time in seconds. dragHandle advances it, and the controller reads it through
    // setDragClock, so velocities come from these steps.
    double clock = 10;

    void make(bool openAutomatically = false, const std::string& iconURL = "") {
        controller = VLQPromotionGridViewController::make(VLQPromotionGrid::initWithDictionary(gridJson(14, iconURL)),
                                                          host, openAutomatically, true, {}, services());
        controller->setDelegate(delegate.get());
        controller->setDragClock([this] { return clock; });
        touches.setRoot(host);
    }
    void showHandle() {
        make();
        controller->addToViewControllerWithCompletion({}, false);
        ASSERT_TRUE(waitFor("didShowHandle"));
        // Clears the showing events so that each test sees only the events of its own actions.
        delegate->events.clear();
    }
    float drawerY() const { return controller->view()->frame().origin.y; }
    // A drag of the handle up by dy over the given seconds, in steps; the drawer's answer awaited.
    void dragHandle(float dy, double seconds, int steps = 6) {
        const Point start = middleInHost(*controller->handleView());
        ASSERT_TRUE(touches.panBegan(start));
        for (int i = 1; i <= steps; ++i) {
            clock += seconds / steps;
            const Point moved{0, -dy * static_cast<float>(i) / static_cast<float>(steps)};
            if (i < steps) touches.panChanged({start.x, start.y + moved.y}, moved);
            else touches.panEnded({start.x, start.y + moved.y}, moved);
        }
        ASSERT_TRUE(waitFor("didEndDragging"));
    }
};

TEST_F(DrawerFixture, AddedClosedItShowsItsHandleWithABounce) {
    make();
    // The handle is 41 points narrower than the host: 360 - 41 = 319, and 35 tall.
    EXPECT_EQ(controller->pullHandleSize(), (Size{360 - 41, 35}));
    controller->addToViewControllerWithCompletion({}, false);
    EXPECT_EQ(controller->view()->superview(), host.get());
    EXPECT_TRUE(controller->isVisible());
    EXPECT_FALSE(controller->isOpen());
    EXPECT_FALSE(controller->view()->isUserInteractionEnabled());  // not while it bounces
    MainQueue::shared().runFor(0.1);
    // The bounce keyframes are at or above the floor, so mid-bounce the view is lifted.
    EXPECT_LT(controller->view()->transform().ty, 0);  // up in the air
    ASSERT_TRUE(waitFor("didShowHandle"));
    EXPECT_EQ(delegate->events.front(), "willShowHandle");
    // Only the 35-point handle stays on screen: 596 - 35 = 561.
    EXPECT_EQ(drawerY(), 596 - 35);
    EXPECT_EQ(controller->view()->transform(), AffineTransform());
    EXPECT_TRUE(controller->view()->isUserInteractionEnabled());
    EXPECT_TRUE(controller->alreadyShown());
}

TEST_F(DrawerFixture, AddedToOpenByItselfItSlidesUpAndItsButtonPointsDown) {
    make(true);
    controller->addToViewControllerWithCompletion({}, true);
    ASSERT_TRUE(waitFor("didOpen"));
    EXPECT_EQ(drawerY(), 0);
    EXPECT_TRUE(controller->isOpen());
    EXPECT_TRUE(controller->topView()->showsOpen());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"willOpen", "didOpen"}));
}

TEST_F(DrawerFixture, ReleasedBelowTheMiddleTheSpeedDecides) {
    struct Case {
        const char* what;
        float dy;
        double seconds;
        bool opens;
    };
    // The drawer starts at 561. A pull of 200 ends at 361, below the middle, where speed decides:
    // about 2000 pt/s opens and 100 pt/s does not. A pull of 400 ends at 161, above the middle.
    for (const Case& c : {Case{"a fast flick up", 200, 0.1, true}, Case{"a slow pull up", 200, 2.0, false},
                          Case{"a slow pull past the middle", 400, 2.0, true}}) {
        SCOPED_TRACE(c.what);
        showHandle();
        dragHandle(c.dy, c.seconds);
        ASSERT_TRUE(settle());
        EXPECT_EQ(controller->isOpen(), c.opens);
        EXPECT_EQ(drawerY(), c.opens ? 0 : 596 - 35);
        EXPECT_TRUE(controller->isVisible());
        EXPECT_EQ(delegate->events.front(), "willBeginDragging");
        EXPECT_TRUE(delegate->heard("didEndDragging"));
        // Dropping the controller and delegate lets the next case's showHandle build a fresh
        // drawer.
        controller.reset();
        delegate = std::make_shared<test::RecordingPromotionDelegate>();
    }
}

TEST_F(DrawerFixture, ADragUpBeyondTheTopStopsThere) {
    showHandle();
    const Point start = middleInHost(*controller->handleView());
    ASSERT_TRUE(touches.panBegan(start));
    // A 900-point pull would go far above the host, but the drawer stops at 0.
    touches.panChanged({start.x, start.y - 900}, {0, -900});
    EXPECT_EQ(drawerY(), 0);
    touches.panEnded({start.x, start.y - 900}, {0, -900});
    ASSERT_TRUE(waitFor("didEndDragging"));
    EXPECT_TRUE(controller->isOpen());
}

TEST_F(DrawerFixture, ATapOnTheHandleOpensItAndTheTopButtonAsksToClose) {
    showHandle();
    ASSERT_TRUE(touches.tap(middleInHost(*controller->handleView())));
    ASSERT_TRUE(waitFor("didOpen"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(drawerY(), 0);
    // Another tap on the handle does not close an open drawer; its button does, through the dismiss handler.
    EXPECT_TRUE(touches.tap(middleInHost(*controller->handleView())));
    EXPECT_TRUE(controller->isOpen());
    int dismissals = 0;
    // The top button only calls this handler. The drawer closes because the handler calls
    // dismissAnimated.
    controller->setDismissCompletionHandler([&] {
        ++dismissals;
        controller->dismissAnimated(true, {});
    });
    ASSERT_TRUE(touches.tap(middleInHost(*controller->topView()->toggleButton())));
    ASSERT_TRUE(waitFor("didClose"));
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(controller->isOpen());
    EXPECT_TRUE(controller->isVisible());  // the drawer keeps its handle
    EXPECT_FALSE(controller->topView()->showsOpen());
    EXPECT_EQ(drawerY(), 596 - 35);
}

// Closed, only the bar's button and the handle show; open, the featured app, its "Free" button and
// the apps by name follow them, and Escape closes the drawer as its button does.
TEST_F(DrawerFixture, TheKeyboardMeetsTheHandleThenTheAppsAndEscapeClosesTheDrawer) {
    using test::Control;
    showHandle();
    // Closed, the drawer offers its toggle, labelled "Open", and the handle, labelled
    // "Promotions".
    EXPECT_EQ(test::focusTable(*host),
              (std::vector<Control>{{AccessibleRole::Button, "Open"}, {AccessibleRole::Button, "Promotions"}}));
    KeyboardFocus keys(touches);
    // The handle, pressed with Enter, opens the drawer as a tap does.
    ASSERT_TRUE(keys.handleKey({Key::Tab, true}));
    ASSERT_TRUE(keys.handleKey({Key::Enter}));
    ASSERT_TRUE(waitFor("didOpen"));
    ASSERT_TRUE(settle());
    const auto open = test::focusTable(*host);
    std::vector<Control> expected = {{AccessibleRole::Button, "Close"},
                                     {AccessibleRole::Button, "Promotions"},
                                     {AccessibleRole::Button, "Featured"},
                                     {AccessibleRole::Button, "Free"}};
    // Only the six apps of the first page are listed, not the next page's prepared column.
    for (int app = 1; app <= 6; ++app) expected.push_back({AccessibleRole::Cell, "App " + std::to_string(app)});
    EXPECT_EQ(open, expected);

    int dismissals = 0;
    controller->setDismissCompletionHandler([&] {
        ++dismissals;
        controller->dismissAnimated(true, {});
    });
    ASSERT_TRUE(keys.handleKey({Key::Escape}));
    ASSERT_TRUE(waitFor("didClose"));
    EXPECT_EQ(dismissals, 1);
    // With the drawer closed, Escape is no longer handled.
    EXPECT_FALSE(keys.handleKey({Key::Escape}));
}

TEST_F(DrawerFixture, HidingTheHandleTakesTheDrawerBelowTheScreen) {
    showHandle();
    controller->hideHandleAnimated(true, {});
    ASSERT_TRUE(waitFor("didHideHandle"));
    EXPECT_FALSE(controller->isVisible());
    // Hidden, the drawer lies wholly below the 596-tall host.
    EXPECT_EQ(drawerY(), 596);
    EXPECT_EQ(delegate->events.front(), "willHideHandle");
}

TEST_F(DrawerFixture, EveryStepIsAlsoANotificationFromTheController) {
    make(true);
    std::vector<std::string> names;
    std::vector<ObserverToken> tokens;
    for (const char* event : {"willOpen", "didOpen"})
        tokens.push_back(
            NotificationCenter::defaultCenter().addObserver(VLQPromotionViewController::notificationName(event),
                                                            controller.get(), [&names](const Notification& n) {
                                                                names.push_back(n.name);
                                                            }));
    controller->addToViewControllerWithCompletion({}, true);
    ASSERT_TRUE(waitFor("didOpen"));
    // Each name is the fixed prefix plus the event, posted with the controller as sender.
    EXPECT_EQ(names, (std::vector<std::string>{"com.velqor.pullableviewcontroller.notification.willOpen",
                                               "com.velqor.pullableviewcontroller.notification.didOpen"}));
}

TEST_F(DrawerFixture, TappedAppsCarryTheirPlaceInTheGrid) {
    make(true);
    controller->addToViewControllerWithCompletion({}, true);
    ASSERT_TRUE(waitFor("didOpen"));
    ASSERT_TRUE(settle());
    const auto& list = controller->appsView()->gridView();
    ASSERT_GE(list->visibleCells().size(), 2u);
    // This relies on the content view's second subview being the cell of the second app.
    View* second = list->contentView()->subviews()[1].get();
    ASSERT_TRUE(touches.tap(middleInHost(*second)));
    ASSERT_TRUE(delegate->app);
    EXPECT_EQ(delegate->app->name(), "App 2");
    EXPECT_EQ(delegate->app->ID(), 77);  // every listed app carries the grid's promotion
    // Position 2 for the second listed app leaves 0 to the featured app. "auto" is true here, for
    // a drawer made with openAutomatically true.
    EXPECT_EQ(delegate->parameters, (nlohmann::json{{"promotion_type", "grid"}, {"position", 2}, {"auto", true}}));

    // Index 0 stands for the featured app.
    controller->appLinkTapped(0);
    EXPECT_EQ(delegate->app->name(), "Featured");
    EXPECT_EQ(delegate->parameters["position"], 0);
}

TEST_F(DrawerFixture, TheListFollowsTheScreensShape) {
    struct Case {
        Size host;
        int columns, rows;
    };
    // A tall host gives 3 × 2, and shorter, wider hosts give one row of 5 or 6.
    for (const Case& c : {Case{{360, 596}, 3, 2}, Case{{480, 268}, 5, 1}, Case{{640, 316}, 6, 1}}) {
        SCOPED_TRACE(testing::Message() << c.host.width << "x" << c.host.height);
        delegate = std::make_shared<test::RecordingPromotionDelegate>();
        host->setFrame(Rect({0, 0}, c.host));
        make();
        controller->addToViewControllerWithCompletion({}, false);
        // updateFrames fits the drawer to the host's new frame.
        controller->updateFrames();
        ASSERT_TRUE(waitFor("didShowHandle"));
        ASSERT_TRUE(settle());
        const VLQGridLayout layout = controller->appsView()->gridView()->layout();
        EXPECT_EQ(layout.columns, c.columns);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(controller->view()->bounds().size, c.host);
        EXPECT_EQ(controller->pullHandleSize(), (Size{c.host.width - 41, 35}));
        EXPECT_EQ(drawerY(), c.host.height - 35);
        controller.reset();
    }
}

TEST_F(DrawerFixture, TheFeaturedBackgroundMovesWithTheListInParallax) {
    make(true);
    const auto& list = controller->appsView()->gridView();
    const auto& background = controller->featuredView()->background();
    ASSERT_EQ(list->numberOfPages(), 3);
    EXPECT_EQ(background->frame().origin.x, vlqParallaxBackgroundX(0, 3));
    // Page 0 of 3 puts the background at -70.
    EXPECT_EQ(vlqParallaxBackgroundX(0, 3), -70);
    list->scrollToPage(1, false);
    const float width = list->scrollView()->bounds().size.width;
    // Each page moves the background by 6% of the list width in the other direction.
    EXPECT_FLOAT_EQ(background->frame().origin.x, width * -0.06f - 70);
    // The background's right edge never comes inside the featured view, so no gap shows.
    EXPECT_GE(background->frame().maxX(), controller->featuredView()->bounds().size.width);
}

// A picture that cannot be had (a bundle image that failed to decrypt) leaves the placeholder.
TEST_F(DrawerFixture, IconsShowWhenTheyLoadAndPlaceholdersStayWhenTheyCannot) {
    // The icon is written under the XDG cache folder and loaded from there by file URL.
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_CACHE_HOME")) / "promotion-icons";
    std::filesystem::create_directories(folder);
    BitmapContext context = BitmapContext::imageContext({57, 57});
    context.setFillColor({0, 0.5f, 0, 1});
    context.fillRect({0, 0, 57, 57});
    auto png = pngRepresentation(context.makeImage());
    ASSERT_TRUE(png);
    ASSERT_FALSE(writeFileAtomically(folder / "icon.png", png.value()));

    // The real file loads, and the missing one keeps the placeholder. Both show a 57 × 57 image.
    for (const auto& [file, loads] : {std::pair{"icon.png", true}, std::pair{"missing.png", false}}) {
        SCOPED_TRACE(file);
        make(false, vlqFileURL(folder / file));
        auto cells = controller->appsView()->gridView()->visibleCells();
        ASSERT_FALSE(cells.empty());
        auto cell = std::static_pointer_cast<VLQPromotionAppView>(cells.front());
        EXPECT_EQ(cell->icon()->loaded(), loads);
        EXPECT_FALSE(cell->icon()->image().isNull());
        EXPECT_EQ(cell->icon()->image().size(), (Size{57, 57}));
        controller.reset();
    }
}

TEST_F(DrawerFixture, InstalledAppsGetACheckMark) {
    make();
    // The opener handles "app3": the third app counts as installed.
    const auto cells = controller->appsView()->gridView()->visibleCells();
    for (const auto& shown : cells) {
        auto cell = std::static_pointer_cast<VLQPromotionAppView>(shown);
        // Titles carry the app's number, and the fixture's opener handles scheme app3, so only App
        // 3 shows the check mark.
        const bool third = cell->title()->text() == "3. App 3";
        EXPECT_EQ(cell->check()->isHidden(), !third) << cell->title()->text();
    }
}

}  // namespace
}  // namespace mugzap
