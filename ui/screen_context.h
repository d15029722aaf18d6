#pragma once
// What every screen is handed from the platform and the application: the
// main queue, animation, alerts, URL opening, sound, the user defaults,
// analytics and the hand-off to an app's store page. Each screen's services
// embed it and add their own; whoever builds screens fills it in once and
// hands the same context to each (a HeadlessHost makes one without a screen).

#include <functional>
#include <string>

namespace mugzap {

class AlertPresenter;
class Appearance;
class Animator;
class AudioServices;
class MainQueue;
class UrlOpener;
class UsageAnalytics;
class UserDefaults;

struct ScreenContext {
    MainQueue* mainQueue = nullptr;
    Animator* animator = nullptr;
    AlertPresenter* alerts = nullptr;
    UrlOpener* urls = nullptr;
    AudioServices* audio = nullptr;  // none: silent
    UserDefaults* defaults = nullptr;
    UsageAnalytics* analytics = nullptr;
    Appearance* appearance = nullptr;  // none: light
    // Sends the user to an app's store page.
    std::function<void(const std::string& itunesId)> switchToAppStoreWithItunesID;

    // A context of these services, in one call; the store hand-off is set apart where there is one.
    static ScreenContext of(MainQueue& mainQueue, Animator& animator, AlertPresenter& alerts, UrlOpener& urls,
                            AudioServices* audio, UserDefaults* defaults, UsageAnalytics* analytics) {
        ScreenContext context;
        context.mainQueue = &mainQueue;
        context.animator = &animator;
        context.alerts = &alerts;
        context.urls = &urls;
        context.audio = audio;
        context.defaults = defaults;
        context.analytics = analytics;
        return context;
    }

    // The common part of a screen's services, to read or to fill in from another context.
    ScreenContext& context() { return *this; }
    const ScreenContext& context() const { return *this; }
};

}  // namespace mugzap
