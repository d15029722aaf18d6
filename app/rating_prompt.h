#pragma once
// Asks the user, at most once per application version, to rate the
// application, once it has been used and something good has happened
// (a share, a recommendation, a save) and the network is there.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/alerts.h"
#include "platform/runtime/application_activity.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/operation_queue.h"
#include "platform/host/reachability.h"

namespace mugzap {

class MainQueue;
class UrlOpener;
class UserDefaults;

struct RatingPromptConfiguration {
    std::string bundleVersion;
    int appStoreId = 0;
    std::string storeHost = "itunes.apple.com";
    // When set, rating opens this URL (the software centre's page of the app) instead of the store's review page.
    std::function<std::string()> storePage;
    // Visited (not awaited) when the network check passes, as a sign of life to the network.
    std::string networkCheckURL = "https://www.velqor.com/";
    std::function<double()> now;                                     // seconds since 1970; the system clock when empty
    std::function<std::optional<ReachabilityFlags>()> reachability;  // the machine's when empty
};

class RatingPrompt : public AlertViewDelegate, public std::enable_shared_from_this<RatingPrompt> {
public:
    static constexpr int kRatingAlertTag = 7;

    static std::shared_ptr<RatingPrompt> make(UserDefaults& defaults, AlertPresenter& alerts, UrlOpener& urls,
                                              RatingPromptConfiguration configuration);
    ~RatingPrompt() override;

    // The process's prompt; setSharedInstance is called once at start-up.
    static std::shared_ptr<RatingPrompt> sharedInstance();
    static void setSharedInstance(std::shared_ptr<RatingPrompt> prompt);
    // Class operations on the shared instance; counting runs on a background queue.
    static void appLaunched(bool canPromptForRating = true);
    static void appEnteredForeground(bool canPromptForRating);
    static void userDidSignificantEvent(bool canPromptForRating);
    static void rateApp();

    // The same work, on this instance.
    void reportLaunch(bool canPromptForRating);
    void reportSignificantEvent(bool canPromptForRating);

    void incrementUseCount();
    void incrementSignificantEventCount();
    bool ratingConditionsHaveBeenMet();
    bool connectedToNetwork();
    void showRatingAlert();
    void hideRatingAlert();
    void incrementAndRate(bool canPromptForRating);
    void incrementSignificantEventAndRate(bool canPromptForRating);
    void rate();

    bool isRatingAlertVisible() const { return ratingAlertVisible_; }
    std::string reviewURL() const;

    void alertViewDidDismissWithButtonIndex(const Alert& alert, int buttonIndex) override;

    // Waits for the counting already queued (tests and orderly shutdown).
    void waitUntilIdle();

private:
    RatingPrompt(UserDefaults& defaults, AlertPresenter& alerts, UrlOpener& urls,
                 RatingPromptConfiguration configuration);
    enum class Counter { Uses, SignificantEvents };
    void increment(Counter counter);
    double now() const;

    UserDefaults& defaults_;
    AlertPresenter& alerts_;
    UrlOpener& urls_;
    RatingPromptConfiguration configuration_;
    OperationQueue countingQueue_{"com.mugzap.ratingprompt", 1};
    ObserverToken resignActive_;
    bool ratingAlertVisible_ = false;
};

}  // namespace mugzap
