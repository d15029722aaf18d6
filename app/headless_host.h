#pragma once
// Everything a screen needs from the platform when there is no screen: a
// phone-sized window, animation on the main queue, alerts that the caller
// answers, no sound, URLs that are only recorded. Command-line tools and
// tests run the real controllers in it.

#include <memory>

#include "platform/host/alerts.h"
#include "platform/host/audio.h"
#include "platform/host/url_opening.h"
#include "platform/views/animator.h"
#include "platform/views/view.h"
#include "ui/screen_context.h"

namespace mugzap {

class MainQueue;

class HeadlessHost {
public:
    explicit HeadlessHost(MainQueue& queue, Size windowSize = {320, 480});

    MainQueue& mainQueue() { return queue_; }
    Animator& animator() { return animator_; }
    HeadlessAlertPresenter& alerts() { return alerts_; }
    RecordingUrlOpener& urls() { return urls_; }
    SilentAudioServices& audio() { return audio_; }
    const std::shared_ptr<View>& window() const { return window_; }
    // A screen context of this host's queue, animator, alerts, URL opener and silence, with the
    // defaults and analytics given (none: the screens keep no counts and log no events).
    ScreenContext screenContext(UserDefaults* defaults = nullptr, UsageAnalytics* analytics = nullptr);

private:
    MainQueue& queue_;
    Animator animator_;
    HeadlessAlertPresenter alerts_;
    RecordingUrlOpener urls_;
    SilentAudioServices audio_;
    std::shared_ptr<View> window_;
};

}  // namespace mugzap
