#pragma once
// A host screen of phone size, the services the promotion screens need (a
// recording navigator and URL opener, the real animator on the main queue,
// images read from files), a delegate that writes down what it hears, and
// records made from the backend's JSON.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/url_opening.h"
#include "platform/runtime/main_queue.h"
#include "platform/views/animator.h"
#include "platform/views/navigation.h"
#include "promotions/vlq_promotion_view_controller.h"

namespace mugzap::test {

struct RecordingPromotionDelegate : VLQPromotionControllerDelegate {
    std::vector<std::string> events;
    std::shared_ptr<VLQPromotionApp> app;
    nlohmann::json parameters;

    void pullableViewControllerWillOpen(VLQPromotionController&) override { events.push_back("willOpen"); }
    void pullableViewControllerDidOpen(VLQPromotionController&) override { events.push_back("didOpen"); }
    void pullableViewControllerWillClose(VLQPromotionController&) override { events.push_back("willClose"); }
    void pullableViewControllerDidClose(VLQPromotionController&) override { events.push_back("didClose"); }
    void pullableViewControllerWillShowHandle(VLQPromotionController&) override { events.push_back("willShowHandle"); }
    void pullableViewControllerDidShowHandle(VLQPromotionController&) override { events.push_back("didShowHandle"); }
    void pullableViewControllerWillHideHandle(VLQPromotionController&) override { events.push_back("willHideHandle"); }
    void pullableViewControllerDidHideHandle(VLQPromotionController&) override { events.push_back("didHideHandle"); }
    void pullableViewControllerWillBeginDragging(VLQPromotionController&) override {
        events.push_back("willBeginDragging");
    }
    void pullableViewControllerDidEndDragging(VLQPromotionController&) override { events.push_back("didEndDragging"); }
    void openAppStoreLinkWithApp(const std::shared_ptr<VLQPromotionApp>& tapped, const nlohmann::json& with) override {
        app = tapped;
        parameters = with;
    }
    bool heard(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// A grid of count listed apps, each "App n" with an icon at iconURL.
nlohmann::json gridJson(int count, const std::string& iconURL = "");
nlohmann::json interstitialJson(float price, const std::string& description, int portraitShots);

struct PromotionScreensFixture : ::testing::Test {
    Animator animator{MainQueue::shared()};
    RecordingNavigator navigator{{360, 596}};
    RecordingUrlOpener urls{{"http", "https", "app3"}};
    std::shared_ptr<View> host = View::make({0, 0, 360, 596});
    std::shared_ptr<RecordingPromotionDelegate> delegate = std::make_shared<RecordingPromotionDelegate>();

    VLQPromotionViewServices services(const std::string& locale = "en_US") {
        VLQPromotionViewServices s;
        s.mainQueue = &MainQueue::shared();
        s.animator = &animator;
        s.urls = &urls;
        s.navigator = &navigator;
        s.loadImage = vlqImageLoader();
        s.localeIdentifier = locale;
        return s;
    }
    // Runs the main queue until the delegate heard the event (or five seconds passed).
    bool waitFor(const std::string& event) {
        return MainQueue::shared().runUntil([&] { return delegate->heard(event); }, 5);
    }
    // Runs the main queue until nothing moves any more.
    bool settle() {
        return MainQueue::shared().runUntil([&] { return !animator.isAnimating(MainQueue::now()); }, 5);
    }
    // A point of a view's bounds in the host's space.
    Point inHost(const View& view, Point point) const { return view.convertPointToView(point, host.get()); }
    Point middleInHost(const View& view) const {
        return inHost(view, {view.bounds().size.width / 2, view.bounds().size.height / 2});
    }
};

}  // namespace mugzap::test
