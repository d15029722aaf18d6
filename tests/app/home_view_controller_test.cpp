/*
 * Tests the home screen controller against a shell fixture whose fakes stand in for navigation,
 * alerts, timers, URL opening, the progress overlay, logging, defaults and image pickers. SetUp
 * loads the home screen, makes it the navigator's root and records every editor it presents.
 * Editors are built on a background queue and handed back to the main queue, so waitForEditor runs
 * that queue until a new one appears. The tests cover the bar and keyboard order, the layout on
 * resize, the shaking middle picture, each photo path with its fitting to 1024 pixels, the follow
 * and store alerts, and the blend setting given to editors.
 */
#include "app/home_view_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numbers>

#include "app/glowing_button.h"
#include "app/home_layout.h"
#include "editor/zira_dorev_view_controller.h"
#include "photo_sources/facebook_picker_navigation_controller.h"
#include "photo_sources/fb_main_selection_view_controller.h"
#include "photo_sources/grid_view_controller.h"
#include "platform/url_loading/url_cache.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/kt_image_loader.h"
#include "platform/storage/files.h"
#include "platform/graphics/graphics.h"
#include "platform/views/gesture_dispatch.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/focus_table.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

// The fixture's fakes (navigator, queue, timers, alerts, urls, overlay, defaults, pickers, folder)
// are read directly by the tests.
class HomeTest : public ::testing::Test, protected test::ShellFixture {
protected:
    void SetUp() override {
        // viewDidLoad runs before screen() is read, since the tests expect the bar items and
        // timers that loading sets up.
        home = HomeViewController::init(homeServices());
        home->viewDidLoad();
        navigator.setRootScreen(home->screen());
        // Every presented editor is appended in order; waitForEditor and TearDown both read this
        // list.
        home->setEditorPresentedHandler([this](const auto& editor) { presented.push_back(editor); });
    }
    void TearDown() override {
        // Editors still detecting hand their result to the main queue: let them finish.
        for (const auto& editor : presented) queue.runUntil([&] { return !editor->isLoading(); }, 30);
        // A last short run drains whatever those editors queued as they finished.
        queue.runFor(0.01);
    }

    // The next editor the home screen presents.
    std::shared_ptr<ZiraDorevViewController> waitForEditor() {
        // waited counts editors already returned, so each call waits for one beyond them rather
        // than handing back an old one; it returns null if none arrives within runUntil's limit of
        // 30.
        const std::size_t before = waited;
        queue.runUntil([&] { return presented.size() > before; }, 30);
        // All editors seen so far are marked, even if more than one arrived.
        waited = presented.size();
        return presented.size() > before ? presented.back() : nullptr;
    }

    std::shared_ptr<HomeViewController> home;
    std::vector<std::shared_ptr<ZiraDorevViewController>> presented;
    std::size_t waited = 0;
};

// The fixture's home screen has already loaded once, so this second load makes the saved count 2.
TEST_F(HomeTest, EveryLoadIsCountedAndSaved) {
    auto second = HomeViewController::init(homeServices());
    second->viewDidLoad();
    EXPECT_EQ(defaults->integerForKey("numberOfTimesHomeViewDidLoad"), 2);
    second->viewDidUnload();
}

TEST_F(HomeTest, TheBarCarriesTheGlowingSisterAppButtonAndTheInfoButton) {
    const Screen& screen = navigator.stack().back();
    // Left items are the sister-app button and a 100 by 32 target beside it.
    ASSERT_EQ(screen.leftBarItems.size(), 2u);
    EXPECT_EQ(screen.leftBarItems[0], home->leftBarButton());
    EXPECT_EQ(screen.leftBarItems[1]->bounds().size, (Size{100, 32}));
    ASSERT_EQ(screen.rightBarItems.size(), 2u);
    // The first right item is 8 wide and gives no focusable control, as the keyboard test shows;
    // the info button is at index 1.
    EXPECT_EQ(screen.rightBarItems[0]->bounds().size.width, 8);
    // The sister-app button is already glowing once the bar is built.
    EXPECT_TRUE(home->leftBarButton()->timer());
}

// Tab meets the picture and the three sources row by row, in portrait and in landscape; the
// bar's items are controls of their own, the wide invisible target beside the sister-app button is not.
TEST_F(HomeTest, TheKeyboardMeetsEveryControlByItsName) {
    using test::Control;
    // The picture button is labelled "Tap me!", followed by the three sources in row order.
    const std::vector<Control> content = {{AccessibleRole::Button, "Tap me!"},
                                          {AccessibleRole::Button, "Camera"},
                                          {AccessibleRole::Button, "Photo Library"},
                                          {AccessibleRole::Button, "Facebook Photos"}};
    const Screen& screen = navigator.stack().back();
    EXPECT_EQ(test::focusTable(*screen.window), content);
    // The same order must hold after the landscape resize moves every piece.
    screen.didResize({640, 313});
    EXPECT_EQ(test::focusTable(*screen.window), content);
    // The logo is the first accessible element, yet it never appears in the focus order.
    EXPECT_EQ(test::elementTable(*screen.window).front(), (Control{AccessibleRole::Image, "Mugzap"}));

    std::vector<Control> bar;
    // Controls are gathered item by item, left side then right; only the sister-app button and the
    // info button can take focus.
    for (const auto& items : {screen.leftBarItems, screen.rightBarItems})
        for (const auto& item : items)
            for (const Control& control : test::focusTable(*item)) bar.push_back(control);
    EXPECT_EQ(bar, (std::vector<Control>{{AccessibleRole::Button, "TRADE"}, {AccessibleRole::Button, "Info"}}));
}

// A window that turns wide gets the landscape arrangement at full size rather than a shrunk portrait one.
TEST_F(HomeTest, TheScreenFollowsTheWindowIntoTheLandscapeArrangement) {
    const Screen& screen = navigator.stack().back();
    // didResize is optional on a Screen, so the home screen must have set it.
    ASSERT_TRUE(screen.didResize);
    screen.didResize({640, 313});
    EXPECT_EQ(screen.window->bounds().size, (Size{640, 313}));
    EXPECT_EQ(home->view()->bounds().size, (Size{640, 313}));
    const HomeLayout expected = homeLayout({640, 313});
    // Frames match homeLayout for the same size exactly, so the controller places its pieces by
    // that function.
    EXPECT_EQ(home->middleImageView()->frame(), expected.middle);
    std::vector<Rect> sources;
    // Sources are picked out among the home view's subviews by their square side and compared in
    // subview order with the layout's order.
    for (const auto& view : home->view()->subviews())
        if (view->bounds().size == Size{kHomeSourceSide, kHomeSourceSide}) sources.push_back(view->frame());
    EXPECT_EQ(sources, (std::vector<Rect>{expected.sources.begin(), expected.sources.end()}));
}

TEST_F(HomeTest, TheMiddlePictureShakesEveryThreeAndAHalfSeconds) {
    // At 3.49 seconds nothing has moved; the next 0.01 seconds reaches 3.5 and the first step
    // tilts by pi/55.
    timers.advance(3.49);
    EXPECT_EQ(home->middleImageView()->transform(), AffineTransform());
    timers.advance(0.01);
    EXPECT_EQ(home->middleImageView()->transform(), AffineTransform::makeRotation(std::numbers::pi_v<float> / 55));
    // The shake runs out and comes back to rest.
    queue.runUntil([&] { return home->middleImageView()->transform() == AffineTransform(); }, 5);
    EXPECT_EQ(home->middleImageView()->transform(), AffineTransform());
    // Unloading leaves no valid timer in the fixture's source, the shake's and the glowing
    // button's included.
    home->viewDidUnload();
    EXPECT_EQ(timers.validTimerCount(), 0);
}

TEST_F(HomeTest, WithoutACameraTheCameraButtonOpensTheLibraryButRemembersTheCamera) {
    // Button 1 is the camera and button 0 the library; with no camera plugged in, the library
    // picker opens yet sType still records Camera.
    home->onBtnTap(1);
    ASSERT_EQ(library.presented.size(), 1u);
    EXPECT_TRUE(camera.presented.empty());
    EXPECT_EQ(home->sType(), ImagePickerSourceType::Camera);
    // The home controller is the picker's delegate, held weakly, hence lock.
    EXPECT_EQ(library.delegate.lock(), home);
    cameraPlugged = true;
    // Once a camera is plugged in, the same button presents the camera picker.
    home->onBtnTap(1);
    EXPECT_EQ(camera.presented, std::vector{ImagePickerSourceType::Camera});
    home->onBtnTap(0);
    EXPECT_EQ(library.presented.size(), 2u);
    EXPECT_EQ(home->sType(), ImagePickerSourceType::PhotoLibrary);
    // Each press is logged, the fallback to the library included.
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Pressed camera", "Pressed camera", "Pressed library"}));
}

TEST_F(HomeTest, AStillFromTheCameraIsFittedAndOpensTheEditorLikeALibraryPhoto) {
    cameraPlugged = true;
    home->onBtnTap(1);
    // The weak delegate must still be alive to receive the still.
    auto delegate = camera.delegate.lock();
    ASSERT_TRUE(delegate);
    // The longer side 1280 becomes 1024, a factor of 0.8, so 960 becomes 768.
    delegate->imagePickerDidFinishPickingImage(Image(test::solid(1280, 960, {90, 90, 90, 255})));
    auto editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->userPhoto().size(), (Size{1024, 768}));
    EXPECT_EQ(loggedNames().back(), "Chose image from library or camera");
}

TEST_F(HomeTest, PhotosLongerThan1024AreFittedAndOthersGoAsTheyAre) {
    struct Case {
        int width, height;
        Size expected;
    };
    // The longer side decides in either orientation: exactly 1024 stays as it is, one pixel more
    // is fitted, and 2050 by 1000 halves to 1024 by 500.
    for (const Case& c : {Case{1024, 768, {1024, 768}}, Case{1025, 768, {1024, 768}}, Case{768, 1025, {768, 1024}},
                          Case{2050, 1000, {1024, 500}}, Case{1024, 1024, {1024, 1024}}}) {
        home->imagePickerControllerDidFinishPickingImage(Image(test::solid(c.width, c.height, {90, 90, 90, 255})));
        auto editor = waitForEditor();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->userPhoto().size(), c.expected) << c.width << "x" << c.height;
        // Each round waits out detection, closes the editor and dismisses the alert it leaves, so
        // the next case starts with no modal.
        queue.runUntil([&] { return !editor->isLoading(); }, 30);
        navigator.dismissModal(false);
        alerts.pressButton(0);
    }
}

TEST_F(HomeTest, TheEditorOpensWithTheFlipAfterLoadingWithItsBarInactiveUntilItsFacesAreFound) {
    home->imagePickerControllerDidFinishPickingImage(Image(test::solid(300, 200, {90, 90, 90, 255})));
    // Made on the background queue; the overlay says so until the editor is presented.
    EXPECT_EQ(overlay.status(), "Loading...");
    auto editor = waitForEditor();
    ASSERT_EQ(navigator.modals().size(), 1u);
    // The editor comes in with a horizontal flip, the overlay starts dismissing, and the editor
    // owns the visible screen.
    EXPECT_EQ(navigator.lastModalStyle(), ModalTransitionStyle::FlipHorizontal);
    EXPECT_EQ(overlay.phase(), ProgressOverlay::Phase::Dismissing);
    EXPECT_EQ(navigator.visibleScreenOwner(), std::shared_ptr<void>(editor));
    // The whole photo shows in the editor's view.
    const Rect shown = editor->subviewsHolder().frame();
    const Rect area = editor->view()->bounds();
    // The 0.01 allows for float rounding when checking that the photo's holder lies inside the
    // view.
    EXPECT_LE(shown.origin.x + shown.size.width, area.size.width + 0.01f);
    EXPECT_LE(shown.origin.y + shown.size.height, area.size.height + 0.01f);
    EXPECT_EQ(loggedNames().back(), "Chose image from library or camera");

    // Loading: Back does nothing, and after too few faces the bar stays inactive; the alert closes the editor.
    const Screen& screen = navigator.modals().back();
    ASSERT_TRUE(screen.barInteraction);
    EXPECT_FALSE(screen.barInteraction->isEnabled());
    // Closing during loading is ignored: the modal stays.
    screen.close();
    EXPECT_EQ(navigator.modals().size(), 1u);
    ASSERT_TRUE(queue.runUntil([&] { return !editor->isLoading(); }, 30));
    EXPECT_FALSE(screen.barInteraction->isEnabled());
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    // Button 0 of the alert left after detection closes the editor's modal.
    alerts.pressButton(0);
    EXPECT_TRUE(navigator.modals().empty());
}

TEST_F(HomeTest, OpeningWhileTheOverlayIsUpLeavesItsText) {
    overlay.showWithStatusMaskType("Downloading...", ProgressOverlayMaskType::None);
    // Advancing by the fade duration lets the other status finish showing before the photo
    // arrives; that status is then left untouched.
    timers.advance(kProgressOverlayFadeDuration);
    home->imageChosenWithPicker(Image(test::solid(300, 200, {90, 90, 90, 255})));
    EXPECT_EQ(overlay.status(), "Downloading...");
    waitForEditor();
    // The picker path logs as a photo from the social network, not from the library or camera.
    EXPECT_EQ(loggedNames().back(), "Chose image from FB");
}

TEST_F(HomeTest, AFileThatIsNoPhotoGivesAnAlertAndNoEditor) {
    const auto file = folder.path() / "notes.txt";
    std::ofstream(file) << "not a picture";
    // A text file and a path that doesn't exist must each give one alert on the main queue that
    // names the file, with the overlay not left showing.
    for (const auto& path : {file, folder.path() / "missing.jpg"}) {
        home->imagePickerDidFinishPickingFile(path);
        ASSERT_TRUE(queue.runUntil([&] { return !alerts.visibleAlerts().empty(); }, 10));
        const Alert alert = alerts.visibleAlerts().front();
        EXPECT_EQ(alert.title, "Error!");
        EXPECT_NE(alert.message.find(path.filename().string()), std::string::npos);
        EXPECT_NE(overlay.phase(), ProgressOverlay::Phase::Showing);
        alerts.pressButton(0);
    }
    EXPECT_FALSE(home->editor());
    EXPECT_TRUE(navigator.modals().empty());
}

TEST_F(HomeTest, AReadablePhotoFileOpensTheEditor) {
    const auto file = folder.path() / "photo.png";
    auto png = pngRepresentation(Image(test::solid(1500, 1000, {90, 90, 90, 255})));
    ASSERT_TRUE(png);
    // A falsy result from writeFileAtomically means the file was written.
    ASSERT_FALSE(writeFileAtomically(file, png.value()));
    home->openPhotoFile(file);
    auto editor = waitForEditor();
    ASSERT_TRUE(editor);
    // 1500 by 1000 scales by 1024/1500, so the height 682.67 comes out as 683.
    EXPECT_EQ(editor->userPhoto().size(), (Size{1024, 683}));
}

// The blend setting goes to the open editor and to the editors opened after it; off at first.
TEST_F(HomeTest, TheBlendSettingReachesTheOpenEditorAndTheNextOnes) {
    EXPECT_FALSE(home->blendCopies());
    home->imagePickerControllerDidFinishPickingImage(Image(test::solid(300, 200, {90, 90, 90, 255})));
    auto first = waitForEditor();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->blendCopies());
    home->setBlendCopies(true);
    // The new setting reaches the editor that is already open at once.
    EXPECT_TRUE(first->blendCopies());
    queue.runUntil([&] { return !first->isLoading(); }, 30);
    navigator.dismissModal(false);
    alerts.pressButton(0);

    home->imagePickerControllerDidFinishPickingImage(Image(test::solid(300, 200, {90, 90, 90, 255})));
    // Switched off while the next editor is being made: it opens with the setting of now.
    home->setBlendCopies(false);
    auto second = waitForEditor();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->blendCopies());
}

TEST_F(HomeTest, TheFollowMenuAndItsAnswers) {
    // The logo opens the follow menu; its tag decides how each dismissal is handled.
    home->pressedLogo();
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    const Alert menu = alerts.visibleAlerts()[0];
    EXPECT_EQ(menu.title, "See the best of Mugzap!");
    EXPECT_EQ(menu.message, "Follow us here:");
    EXPECT_EQ(menu.buttonTitles(), (std::vector<std::string>{"No thanks", "Twitter", "Facebook", "Instagram"}));
    EXPECT_EQ(menu.tag, HomeViewController::kFollowAlertTag);
    // "No thanks" opens no URL and records no follow.
    alerts.pressButton(0);
    EXPECT_TRUE(urls.openedURLs().empty());
    EXPECT_TRUE(follows.empty());

    // Index 1 is Twitter, which records a follow by account name instead of opening a URL.
    home->alertViewDidDismissWithButtonIndex(menu, 1);
    EXPECT_EQ(follows, (std::vector<std::string>{"mugzapapp"}));
    // Without the social-network app, its web page.
    home->alertViewDidDismissWithButtonIndex(menu, 2);
    EXPECT_EQ(urls.openedURLs().back(), "https://www.facebook.com/mugzap");
    // Without Instagram, the offer to download it.
    home->alertViewDidDismissWithButtonIndex(menu, 3);
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    const Alert download = alerts.visibleAlerts()[0];
    EXPECT_EQ(download.title, "");
    EXPECT_EQ(download.message, "Please download and install Instagram to follow Mugzap");
    EXPECT_EQ(download.buttonTitles(), (std::vector<std::string>{"No thanks", "Download"}));
    EXPECT_EQ(download.tag, HomeViewController::kInstagramAlertTag);
    // "Download" goes through the store hand-off.
    alerts.pressButton(1);
    EXPECT_EQ(storePages, (std::vector<std::string>{"389801252"}));
}

TEST_F(HomeTest, InstalledAppsAreOpenedByTheirSchemes) {
    // The opener now handles these schemes, so each app is opened through its own scheme.
    urls = RecordingUrlOpener({"fb", "instagram", "https"});
    // Built directly with title, message, cancel title, other titles and tag; the cancel button
    // counts as index 0.
    const Alert menu{"", "", "No thanks", {"Twitter", "Facebook", "Instagram"}, HomeViewController::kFollowAlertTag};
    home->alertViewDidDismissWithButtonIndex(menu, 2);
    home->alertViewDidDismissWithButtonIndex(menu, 3);
    EXPECT_EQ(urls.openedURLs(),
              (std::vector<std::string>{"fb://profile/301416206630423", "instagram://user?username=mugzap"}));
}

TEST_F(HomeTest, AStorePageThatCannotOpenShowsTheOverlayError) {
    // An opener with no schemes cannot open the store page, so the overlay shows its error picture
    // and nothing is handed to the store.
    urls = RecordingUrlOpener(std::set<std::string>{});
    home->alertViewDidDismissWithButtonIndex(
        {"", "", "No thanks", {"Download"}, HomeViewController::kInstagramAlertTag}, 1);
    EXPECT_EQ(overlay.picture(), ProgressOverlay::Picture::Error);
    EXPECT_EQ(overlay.status(), "Can't open App Store");
    EXPECT_TRUE(urls.openedURLs().empty());
    EXPECT_TRUE(storePages.empty());
}

TEST_F(HomeTest, TheSisterAppButtonOpensTheAppOrItsStorePage) {
    // With no handler for the sister app's scheme, its store page opens; with one, the app opens
    // and no second store page follows.
    home->pressedShare();
    EXPECT_EQ(storePages, (std::vector<std::string>{"651409413"}));
    urls = RecordingUrlOpener({"mugzaptrade"});
    home->pressedShare();
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"mugzaptrade://"}));
    EXPECT_EQ(storePages.size(), 1u);
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Clicked prompt for Mugtrade", "Clicked prompt for Mugtrade"}));
}

TEST_F(HomeTest, LoginAsksForTheApplicationsPermissionList) {
    std::string scope;
    // The names are joined with commas in the order fbPerms gives them.
    for (const auto& name : home->fbPerms()) scope += (scope.empty() ? "" : ",") + name;
    EXPECT_EQ(scope,
              "read_stream,read_mailbox,read_friendlists,user_about_me,user_activities,user_birthday,"
              "user_education_history,user_events,user_groups,user_hometown,user_interests,user_likes,user_location,"
              "user_notes,user_online_presence,user_photos,user_relationships,user_relationship_details,"
              "user_religion_politics,user_status,user_videos,user_website,user_work_history,email,friends_about_me,"
              "friends_activities,friends_birthday,friends_education_history,friends_events,friends_groups,"
              "friends_hometown,friends_interests,friends_likes,friends_location,friends_notes,"
              "friends_online_presence,friends_photos,friends_relationships,friends_relationship_details,"
              "friends_religion_politics,friends_status,friends_videos,friends_website,friends_work_history,"
              "publish_stream,create_event,rsvp_event");
}

TEST_F(HomeTest, SocialNetworkLoginFailureSaysSo) {
    // The fixture's default login fails, which gives this alert and no modal.
    home->pressedFBButton();
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    const Alert alert = alerts.visibleAlerts()[0];
    EXPECT_EQ(alert.title, "Error!");
    EXPECT_EQ(alert.message, "Could not sign in. Please authenticate with Facebook to use this feature.");
    EXPECT_EQ(alert.buttonTitles(), (std::vector<std::string>{"OK"}));
    alerts.pressButton(0);
    EXPECT_TRUE(navigator.modals().empty());
}

TEST_F(HomeTest, TheBarsInfoButtonPresentsTheInfoScreen) {
    int infoScreens = 0;
    HomeServices services = homeServices();
    services.presentInfo = [&] { ++infoScreens; };
    // A copy of the services with presentInfo replaced; the rest stays the fixture's.
    auto withInfo = HomeViewController::init(services);
    withInfo->viewDidLoad();
    const auto info = withInfo->screen().rightBarItems.at(1);
    GestureDispatcher touches;
    // The info item is the root of its own dispatcher, tapped at its centre.
    touches.setRoot(info);
    EXPECT_TRUE(touches.tap({info->bounds().midX(), info->bounds().midY()}));
    // Flushing delivers the pending tap before the count is checked.
    touches.flushPendingTap();
    EXPECT_EQ(infoScreens, 1);
    EXPECT_EQ(loggedNames().back(), "Pressed info");
    withInfo->viewDidUnload();
}

TEST_F(HomeTest, ASignedInUserGetsThePhotoSourcesAndTheirPhotoOpensOverTheGrid) {
    // A real client and image loader over a cache in the test folder, with login forced to
    // succeed.
    KTFacebookEnvironment environment;
    environment.defaults = defaults.get();
    KTFacebook facebook(environment);
    URLCache cache(folder.path() / "responses.sqlite", 1024 * 1024);
    KTImageLoader loader(cache);
    HomeServices services = homeServices();
    // The stub calls its success handler at once and ignores the failure one.
    services.loginToFacebook = [](std::function<void()> onSuccess, auto) { onSuccess(); };
    services.facebook = &facebook;
    services.imageLoader = &loader;
    auto signedIn = HomeViewController::init(services);
    signedIn->viewDidLoad();
    signedIn->pressedFBButton();
    // Success presents a "Select Source" modal with one right bar item.
    ASSERT_EQ(navigator.modals().size(), 1u);
    EXPECT_EQ(navigator.modals()[0].title, "Select Source");
    EXPECT_EQ(navigator.modals()[0].rightBarItems.size(), 1u);
    EXPECT_EQ(loggedNames().back(), "Clicked Facebook Button");

    // The grid hands its photo to the home screen, which opens the editor over it.
    PhotoSourceServices photos;
    // The grid shares the home screen's navigator and overlay, so the editor opens over the same
    // modal stack.
    photos.context() = screenContext();
    photos.navigator = &navigator;
    photos.overlay = &overlay;
    photos.facebook = &facebook;
    photos.imageLoader = &loader;
    auto grid = GridViewController::init(photos, {});
    signedIn->setEditorPresentedHandler([this](const auto& editor) { presented.push_back(editor); });
    // 2048 by 1024 halves to 1024 by 512, and the editor is a second modal over the grid.
    signedIn->imageChosenWithPicker(Image(test::solid(2048, 1024, {90, 90, 90, 255})), *grid);
    auto editor = waitForEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->userPhoto().size(), (Size{1024, 512}));
    EXPECT_EQ(navigator.modals().size(), 2u);
    EXPECT_EQ(loggedNames().back(), "Chose image from FB");
    signedIn->viewDidUnload();
}

}  // namespace
}  // namespace mugzap
