#pragma once
// The photo-source screens over the real Graph client and image loader, against
// the Graph stand-in, with headless alerts, overlay and navigation.
#include <gtest/gtest.h>

#include "photo_sources/facebook_picker_navigation_controller.h"
#include "photo_sources/fb_main_selection_view_controller.h"
#include "platform/host/alerts.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/timers.h"
#include "platform/storage/user_defaults.h"
#include "platform/url_loading/url_cache.h"
#include "platform/views/animator.h"
#include "platform/views/gesture_dispatch.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/kt_image_loader.h"
#include "tests/support/graph_stand_in.h"
#include "tests/support/temporary_directory.h"
#include "ui/progress_overlay.h"

namespace mugzap {

// Keeps what the grid hands back.
class ChosenPhotos : public FacebookImageDelegate {
public:
    void imageChosenWithPicker(Image image, GridViewController& picker) override {
        images.push_back(std::move(image));
        pickers.push_back(&picker);
    }
    std::vector<Image> images;
    std::vector<GridViewController*> pickers;
};

class PhotoSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaults = std::move(UserDefaults::open(folder.path() / "prefs.sqlite")).value();
        KTFacebookEnvironment environment;
        environment.defaults = defaults.get();
        environment.graphBaseURL = standIn.baseURL();
        facebook = std::make_unique<KTFacebook>(environment);
        facebook->setFacebookAppID("413295872041659");
        signIn(test::GraphStandIn::kFirstToken);
        services.mainQueue = &queue;
        services.animator = &animator;
        services.alerts = &alerts;
        services.navigator = &navigator;
        services.overlay = &overlay;
        services.facebook = facebook.get();
        services.imageLoader = &loader;
    }
    void TearDown() override {
        // A download still running when the program ends would outlive libcurl's handles.
        // Cache look-ups still running may queue a download a moment later: wait until a pause
        // passes with nothing queued. Answers still on their way reach the main queue meanwhile.
        loader.resumeImageDownloads();
        for (int round = 0; round < 5; ++round) {
            loader.cancelImageDownloads();
            queue.runUntil([&] { return loader.queuedDownloadCount() == 0; }, 30);
            queue.runFor(0.2);
            if (loader.queuedDownloadCount() == 0) break;
        }
    }

    void signIn(const std::string& token) {
        facebook->setAccessToken(token);
        facebook->setAccessTokenExpiryDate(std::chrono::system_clock::now() + std::chrono::hours(1));
    }

    // The source menu of the user's own account, presented as the home screen presents it.
    std::shared_ptr<FBMainSelectionViewController> openMenu() {
        stack = FacebookPickerNavigationController::make(navigator, chosen);
        auto menu = FBMainSelectionViewController::init(services, stack);
        menu->viewDidLoad();
        stack->presentRoot(menu->screen(), true);
        return menu;
    }
    // The controller on top of the stack, as its own type.
    template <class Controller>
    std::shared_ptr<Controller> top() const {
        const auto controllers = stack->viewControllers();
        return controllers.empty() ? nullptr : std::static_pointer_cast<Controller>(controllers.back());
    }
    // The overlay as it settles: shown, or gone once its fade is over.
    bool overlayShown() {
        timers.advance(1);
        return overlay.hasBox();
    }
    bool waitFor(const std::function<bool()>& condition) { return queue.runUntil(condition, 30); }
    // The Graph requests for a path made so far.
    std::vector<std::string> requestsFor(const std::string& path) const {
        std::vector<std::string> found;
        for (const std::string& request : standIn.requests())
            if (request.starts_with("GET " + path + "?")) found.push_back(request);
        return found;
    }
    Alert onlyAlert() {
        EXPECT_EQ(alerts.visibleAlerts().size(), 1u);
        return alerts.visibleAlerts().empty() ? Alert{} : alerts.visibleAlerts().front();
    }
    // A one-finger drag on a screen's window from a point by a translation.
    static void drag(const Screen& screen, Point from, Point by) {
        GestureDispatcher dispatcher;
        dispatcher.setRoot(screen.window);
        dispatcher.panBegan(from);
        dispatcher.panChanged({from.x + by.x / 2, from.y + by.y / 2}, {by.x / 2, by.y / 2});
        dispatcher.panChanged({from.x + by.x, from.y + by.y}, by);
        dispatcher.panEnded({from.x + by.x, from.y + by.y}, by);
    }

    test::TemporaryDirectory folder;
    test::GraphStandIn standIn;
    MainQueue& queue = MainQueue::shared();
    Animator animator{queue};
    HeadlessAlertPresenter alerts;
    ManualTimerSource timers;
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    RecordingNavigator navigator;
    // The loader's cache look-ups run on threads of their own that may outlast a test, or
    // the program's static objects: the cache they read is never destroyed.
    static URLCache& testCache() {
        static const test::TemporaryDirectory cacheFolder;
        static URLCache* cache = new URLCache(cacheFolder.path() / "responses.sqlite", 8 * 1024 * 1024);
        return *cache;
    }
    KTImageLoader loader{testCache()};
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<KTFacebook> facebook;
    PhotoSourceServices services;
    std::shared_ptr<ChosenPhotos> chosen = std::make_shared<ChosenPhotos>();
    std::shared_ptr<FacebookPickerNavigationController> stack;
};

}  // namespace mugzap
