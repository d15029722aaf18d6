#pragma once
// What the application shell's tests share: a home screen on headless
// services, with time for timers and the overlay moved by hand.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analytics/usage_analytics.h"
#include "app/home_view_controller.h"
#include "platform/host/camera.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/navigation.h"
#include "platform/runtime/timers.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"
#include "platform/views/animator.h"
#include "tests/support/logged_events.h"
#include "tests/support/temporary_directory.h"
#include "ui/progress_overlay.h"

namespace mugzap::test {

// One source's screen: remembers what it was asked to show and for whom.
class FakePicker : public ImagePicker {
public:
    std::vector<ImagePickerSourceType> presented;
    std::weak_ptr<ImagePickerDelegate> delegate;

    bool isSourceTypeAvailable(ImagePickerSourceType) const override { return true; }
    void present(ImagePickerSourceType source, std::weak_ptr<ImagePickerDelegate> d) override {
        presented.push_back(source);
        delegate = std::move(d);
    }
};

struct ShellFixture {
    TemporaryDirectory folder;
    MainQueue& queue = MainQueue::shared();
    Animator animator{queue};
    HeadlessAlertPresenter alerts;
    RecordingUrlOpener urls{{"http", "https"}};
    UsageAnalytics analytics{folder.path() / "analytics.log"};
    std::unique_ptr<UserDefaults> defaults = std::move(UserDefaults::open(folder.path() / "prefs.sqlite")).value();
    ManualTimerSource timers;
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    // The desktop's picker over the two sources; the camera is looked for among the
    // device nodes of an empty folder (a machine without one) unless a test plugs one in.
    FakePicker library, camera;
    bool cameraPlugged = false;
    PhotoSourcePicker picker{[this] { return cameraPlugged || hasCamera(folder.path()); }, library, camera};
    RecordingNavigator navigator;
    std::vector<std::string> storePages, follows;

    // What every screen of these tests is handed.
    ScreenContext screenContext() {
        auto c = ScreenContext::of(queue, animator, alerts, urls, nullptr, defaults.get(), &analytics);
        c.switchToAppStoreWithItunesID = [this](const std::string& id) { storePages.push_back(id); };
        return c;
    }

    HomeServices homeServices() {
        HomeServices s;
        s.context() = screenContext();
        s.timers = &timers;
        s.overlay = &overlay;
        s.picker = &picker;
        s.navigator = &navigator;
        s.background = [](std::function<void()> work) { work(); };
        s.editorServices.context() = screenContext();
        s.followOnTwitter = [this](const std::string& user) { follows.push_back(user); };
        return s;
    }

    // The analytics log's names, in order.
    std::vector<std::string> loggedNames() const { return loggedEventNames(analytics); }
};

}  // namespace mugzap::test
