/*
 * Decides when to ask for a rating and handles the answer. Launches and significant events are
 * counted on a background queue, and each count is stored in user defaults and reset whenever the
 * bundle version changes. After a count, the alert is queued on the main queue if prompting is
 * allowed, the conditions are met and the network looks reachable. Dismissing the alert records a
 * decline or opens the store, and a resign-active notification hides a visible alert. A
 * mutex-guarded shared instance serves the static entry points.
 */
#include "app/rating_prompt.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"
#include "platform/url_loading/url_connection.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"

namespace mugzap {

namespace {

// These are the user-defaults keys; renaming any of them loses the counts and answers already
// stored under the old name.
constexpr const char* kCurrentVersion = "kRatingPromptCurrentVersion";
constexpr const char* kFirstUseDate = "kRatingPromptFirstUseDate";
constexpr const char* kUseCount = "kRatingPromptUseCount";
constexpr const char* kSignificantEventCount = "kRatingPromptSignificantEventCount";
constexpr const char* kRatedCurrentVersion = "kRatingPromptRatedCurrentVersion";
constexpr const char* kDeclinedToRate = "kRatingPromptDeclinedToRate";
constexpr const char* kReminderRequestDate = "kRatingPromptReminderRequestDate";

// With -1, the days check and the uses check pass unless the clock runs backwards, which leaves
// one significant event as the only real threshold.
constexpr double kDaysUntilPrompt = -1;
constexpr long kUsesUntilPrompt = -1;
constexpr long kSignificantEventsUntilPrompt = 1;
// Three days, or 259200 seconds, must pass after a reminder request date before the prompt can
// appear again.
constexpr double kSecondsBeforeReminding = 3 * 86400;
constexpr double kNetworkCheckTimeout = 20;

// The function-local statics are created on first use. The mutex guards only the shared slot, not
// the instance's own state.
std::mutex& sharedMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<RatingPrompt>& sharedSlot() {
    static std::shared_ptr<RatingPrompt> slot;
    return slot;
}

// Dates are kept as seconds since 1970 in a floating-point number.
double readSeconds(UserDefaults& d, const char* key) {
    // A date may be stored as an integer of seconds, as text parsed with strtod, or as a Date.
    // Absence or any other type reads as 0, which callers treat as not set.
    const auto value = d.objectForKey(key);
    if (!value) return 0;
    if (const auto* number = std::get_if<std::int64_t>(&*value)) return static_cast<double>(*number);
    if (const auto* text = std::get_if<std::string>(&*value)) return std::strtod(text->c_str(), nullptr);
    if (const auto* date = std::get_if<Date>(&*value))
        return std::chrono::duration<double>(date->time_since_epoch()).count();
    return 0;
}

void writeSeconds(UserDefaults& d, const char* key, double seconds) {
    // The value is rounded to microseconds, so 1.0000004 seconds is stored as 1.000000.
    d.setDate(key, Date(std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(seconds))));
}

}  // namespace

std::shared_ptr<RatingPrompt> RatingPrompt::make(UserDefaults& defaults, AlertPresenter& alerts, UrlOpener& urls,
                                                 RatingPromptConfiguration configuration) {
    // The prompt is built with new because the constructor is private, which make_shared cannot
    // reach.
    std::shared_ptr<RatingPrompt> prompt(new RatingPrompt(defaults, alerts, urls, std::move(configuration)));
    std::weak_ptr<RatingPrompt> weak = prompt;
    // The observer captures only a weak pointer, so the notification centre does not keep the
    // prompt alive, and a notification that arrives after the prompt is gone does nothing.
    prompt->resignActive_ = NotificationCenter::defaultCenter().addObserver(kApplicationWillResignActiveNotification,
                                                                            nullptr, [weak](const Notification&) {
                                                                                if (auto p = weak.lock())
                                                                                    p->hideRatingAlert();
                                                                            });
    return prompt;
}

RatingPrompt::RatingPrompt(UserDefaults& defaults, AlertPresenter& alerts, UrlOpener& urls,
                           RatingPromptConfiguration configuration)
    : defaults_(defaults), alerts_(alerts), urls_(urls), configuration_(std::move(configuration)) {}

RatingPrompt::~RatingPrompt() { waitUntilIdle(); }

std::shared_ptr<RatingPrompt> RatingPrompt::sharedInstance() {
    std::lock_guard lock(sharedMutex());
    return sharedSlot();
}

void RatingPrompt::setSharedInstance(std::shared_ptr<RatingPrompt> prompt) {
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(prompt);
}

// Each static entry point does nothing when no shared instance has been set.
void RatingPrompt::appLaunched(bool canPrompt) {
    if (auto p = sharedInstance()) p->reportLaunch(canPrompt);
}
// A return to the foreground counts as a use, exactly like a launch.
void RatingPrompt::appEnteredForeground(bool canPrompt) { appLaunched(canPrompt); }
void RatingPrompt::userDidSignificantEvent(bool canPrompt) {
    if (auto p = sharedInstance()) p->reportSignificantEvent(canPrompt);
}
void RatingPrompt::rateApp() {
    if (auto p = sharedInstance()) p->rate();
}

void RatingPrompt::reportLaunch(bool canPrompt) {
    // The queued block holds a strong pointer, so the prompt stays alive until the work has run
    // even if every other owner lets go.
    countingQueue_.addOperationWithBlock([self = shared_from_this(), canPrompt] { self->incrementAndRate(canPrompt); });
}

void RatingPrompt::reportSignificantEvent(bool canPrompt) {
    countingQueue_.addOperationWithBlock(
        [self = shared_from_this(), canPrompt] { self->incrementSignificantEventAndRate(canPrompt); });
}

// Polls every millisecond until the queue reports no operations, and returns at once when nothing
// is queued.
void RatingPrompt::waitUntilIdle() {
    while (countingQueue_.operationCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

double RatingPrompt::now() const {
    // The configured clock, when set, replaces the system clock, for example to fix the time.
    if (configuration_.now) return configuration_.now();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The first call ever records the current version. With the same version, the first-use date is
// set once and the chosen counter goes up by one. With a different version, everything is reset
// and only the triggering counter starts at 1. For example, a launch after an update leaves uses
// 1, events 0 and first use now.
void RatingPrompt::increment(Counter counter) {
    const std::string version = configuration_.bundleVersion;
    std::string tracked = defaults_.stringForKey(kCurrentVersion).value_or("");
    if (!defaults_.objectForKey(kCurrentVersion)) {
        defaults_.setString(kCurrentVersion, version);
        tracked = version;
    }
    const char* countKey = counter == Counter::Uses ? kUseCount : kSignificantEventCount;
    if (tracked == version) {
        if (readSeconds(defaults_, kFirstUseDate) == 0) writeSeconds(defaults_, kFirstUseDate, now());
        defaults_.setInteger(countKey, defaults_.integerForKey(countKey) + 1);
    } else {
        // A new version starts counting afresh.
        defaults_.setString(kCurrentVersion, version);
        // An event that starts a version leaves the first-use date at 0, so the next launch of
        // that version fills it in.
        writeSeconds(defaults_, kFirstUseDate, counter == Counter::Uses ? now() : 0);
        defaults_.setInteger(kUseCount, counter == Counter::Uses ? 1 : 0);
        defaults_.setInteger(kSignificantEventCount, counter == Counter::Uses ? 0 : 1);
        defaults_.setBool(kRatedCurrentVersion, false);
        defaults_.setBool(kDeclinedToRate, false);
        writeSeconds(defaults_, kReminderRequestDate, 0);
    }
    // The defaults are flushed after every count, and a failure is only logged.
    if (auto error = defaults_.synchronize()) MUGZAP_LOG("%s", error->description.c_str());
}

void RatingPrompt::incrementUseCount() { increment(Counter::Uses); }
void RatingPrompt::incrementSignificantEventCount() { increment(Counter::SignificantEvents); }

bool RatingPrompt::ratingConditionsHaveBeenMet() {
    const double t = now();
    // The checks run in order: days since first use, uses, significant events, declined, already
    // rated, then a recent reminder. Any check that fails stops the prompt.
    if (t - readSeconds(defaults_, kFirstUseDate) < kDaysUntilPrompt * 86400) return false;
    if (defaults_.integerForKey(kUseCount) < kUsesUntilPrompt) return false;
    if (defaults_.integerForKey(kSignificantEventCount) < kSignificantEventsUntilPrompt) return false;
    if (defaults_.boolForKey(kDeclinedToRate)) return false;
    if (defaults_.boolForKey(kRatedCurrentVersion)) return false;
    const double reminder = readSeconds(defaults_, kReminderRequestDate);
    // A zero reminder date means no reminder was asked for. Two days after a reminder, 172800
    // seconds is still less than 259200, so the prompt stays blocked.
    if (reminder != 0 && t - reminder < kSecondsBeforeReminding) return false;
    return true;
}

bool RatingPrompt::connectedToNetwork() {
    const auto flags = configuration_.reachability ? configuration_.reachability() : reachabilityFlagsForInternet();
    // Missing reachability flags count as no network.
    if (!flags) {
        consoleLog("Error. Could not recover network reachability flags");
        return false;
    }
    URLRequest check;
    check.url = configuration_.networkCheckURL;
    check.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    check.timeoutInterval = kNetworkCheckTimeout;
    // Started from the main queue, where connections live; nobody waits for its answer.
    MainQueue::shared().async(
        [check] { URLConnection::connectionWithRequest(check, std::make_shared<URLConnectionDelegate>()); });
    const bool reachable = flags->reachable && !flags->connectionRequired;
    // For example, flags that are reachable but need a connection and are not transient yield
    // false.
    return reachable || flags->transientConnection;
}

void RatingPrompt::incrementAndRate(bool canPrompt) {
    incrementUseCount();
    // Short-circuiting means the network check and its request run only when prompting is allowed
    // and the conditions hold.
    if (canPrompt && ratingConditionsHaveBeenMet() && connectedToNetwork())
        MainQueue::shared().async([self = shared_from_this()] { self->showRatingAlert(); });
}

void RatingPrompt::incrementSignificantEventAndRate(bool canPrompt) {
    incrementSignificantEventCount();
    if (canPrompt && ratingConditionsHaveBeenMet() && connectedToNetwork())
        MainQueue::shared().async([self = shared_from_this()] { self->showRatingAlert(); });
}

void RatingPrompt::showRatingAlert() {
    Alert alert{"Do you think Mugzap is awesome?",
                "Show us some love in the App Store!",
                "No Thanks",
                {"Rate it!"},
                kRatingAlertTag};
    // Only the dismiss handler and hideRatingAlert clear this flag, and hideRatingAlert acts only
    // while it is set.
    ratingAlertVisible_ = true;
    // The presenter receives a weak pointer as delegate, so the dismissal reaches this object only
    // while it is alive.
    alerts_.show(alert, weak_from_this());
}

void RatingPrompt::hideRatingAlert() {
    // A second hide, or a hide with no alert shown, does nothing.
    if (!ratingAlertVisible_) return;
    ratingAlertVisible_ = false;
    alerts_.dismissAlertsWithTag(kRatingAlertTag);
}

void RatingPrompt::alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) {
    if (alert.tag != kRatingAlertTag) return;
    ratingAlertVisible_ = false;
    // Index 0 is the cancel button, No Thanks, which declines until the next version resets the
    // flag. Index 1 is Rate it!, which goes on to rate().
    if (buttonIndex == 0) {
        defaults_.setBool(kDeclinedToRate, true);
        defaults_.synchronize();
    } else if (buttonIndex == 1) {
        rate();
    }
}

std::string RatingPrompt::reviewURL() const {
    return "itms-apps://" + configuration_.storeHost +
           "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" +
           std::to_string(configuration_.appStoreId);
}

void RatingPrompt::rate() {
    // The version is marked rated before anything opens, so the prompt stops for this version even
    // if no page opens.
    defaults_.setBool(kRatedCurrentVersion, true);
    defaults_.synchronize();
    if (configuration_.storePage) {
        urls_.openURL(configuration_.storePage());
        return;
    }
    // Desktops have no store application for itms-apps: the store's web page takes its place.
    if (!urls_.openURL(reviewURL()))
        urls_.openURL("https://" + configuration_.storeHost + "/us/app/id" + std::to_string(configuration_.appStoreId) +
                      "?mt=8");
}

}  // namespace mugzap
