#pragma once
// An editor on a scripted face detector, in a headless phone-sized window.

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/usage_analytics.h"
#include "app/headless_host.h"
#include "editor/zira_dorev_view_controller.h"
#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace test {

// A face for the scripted detector: bounds in the detector's frame (origin bottom-left).
inline DetectedFace face(float x, float y, float size, float tilt = 0) {
    const Point centre{x + size / 2, y + size * 0.6f};
    const float half = size / 4;
    return {Rect(x, y, size, size), Point{centre.x - half * std::cos(tilt), centre.y - half * std::sin(tilt)},
            Point{centre.x + half * std::cos(tilt), centre.y + half * std::sin(tilt)}};
}

// Holds a detector on its worker thread until the test lets it go.
class DetectionGate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

}  // namespace test

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { reopenDefaults(); }

    void reopenDefaults() {
        defaults.reset();
        defaults = std::move(UserDefaults::open(folder.path() / "preferences.sqlite")).value();
    }

    // An editor on a photo whose faces the detector reports as given, loaded and presented
    // (the detector waits for the gate when one is given; the editor is then still loading).
    std::shared_ptr<ZiraDorevViewController> openEditor(Image photo, std::vector<DetectedFace> faces,
                                                        std::shared_ptr<test::DetectionGate> gate = nullptr,
                                                        bool blendCopies = false) {
        EditorServices services;
        services.blendCopies = blendCopies;
        services.context() = host.screenContext(defaults.get(), &analytics);
        services.urls = &urls;
        services.window = host.window();
        services.windowOverlay = windowOverlay;
        services.detectFaces = [faces, gate](const Image&) {
            if (gate) gate->wait();
            return faces;
        };
        services.switchToAppStoreWithItunesID = [this](const std::string& id) { storePages.push_back(id); };
        services.pointerOnly = [this] { return pointerOnly; };
        services.dismiss = [this] { ++dismissals; };
        services.pushShareScreen = [this](Image picture) { sharedPictures.push_back(std::move(picture)); };
        auto editor = ZiraDorevViewController::initWithImage(std::move(photo), std::move(services));
        editor->viewDidLoad();
        host.window()->addSubview(editor->view());
        if (!gate) {
            EXPECT_TRUE(queue.runUntil([&] { return !editor->isLoading(); }, 30));
        }
        return editor;
    }

    bool pointerOnly = false;  // the device as the editor asks about it

    void waitForBombingToEnd() { queue.runFor(ZiraDorevViewController::kBombingDuration + 0.05); }

    std::vector<int> copyTags(const ZiraDorevViewController& editor) {
        std::vector<int> tags;
        for (const auto& copy : editor.pastedCopies()) tags.push_back(copy->tag());
        return tags;
    }

    test::TemporaryDirectory folder;
    MainQueue& queue = MainQueue::shared();
    // The content area of a phone-sized screen under its bars.
    HeadlessHost host{queue, {320, 436}};
    // The whole window above it, the navigation bar's 44 points included.
    std::shared_ptr<View> windowOverlay = View::make(Rect(0, 0, 320, 480));
    std::unique_ptr<UserDefaults> defaults;
    UsageAnalytics analytics{folder.path() / "analytics.log"};
    RecordingUrlOpener urls;
    std::vector<std::string> storePages;
    int dismissals = 0;
    std::vector<Image> sharedPictures;
};

}  // namespace mugzap
