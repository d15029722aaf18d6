/*
 * Tests the rating prompt against real user defaults in a temporary folder, a headless alert
 * presenter and a recording URL opener. A helper builds each prompt with a given version, a fixed
 * store id, the fixture's clock and reachability, and a network check aimed where nothing answers.
 * Counting happens on a background queue, so settle waits for the prompt to go idle and then runs
 * the main queue briefly before alerts are checked. The tests cover when the alert may show, what
 * each answer stores, how a new version resets the counts, and what leaving the application does.
 */
#include <gtest/gtest.h>

#include "app/rating_prompt.h"
#include "platform/runtime/main_queue.h"
#include "platform/host/url_opening.h"
#include "platform/storage/user_defaults.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

class RatingPromptTest : public ::testing::Test {
protected:
    // Each test gets a fresh defaults file in its own folder, so every count starts at zero.
    void SetUp() override { defaults = std::move(UserDefaults::open(folder.path() / "p.sqlite")).value(); }

    std::shared_ptr<RatingPrompt> prompt(const std::string& version, std::function<std::string()> storePage = {}) {
        RatingPromptConfiguration c;
        c.storePage = std::move(storePage);
        c.bundleVersion = version;
        c.appStoreId = 555;
        c.networkCheckURL = "http://127.0.0.1:9/";  // discard port: nobody answers, nobody waits
        // now reads clock at each call, so a test moves time by changing clock.
        c.now = [this] { return clock; };
        // Unreadable gives no flags at all; otherwise the first flag is online, and tests flip
        // both between calls.
        c.reachability = [this]() -> std::optional<ReachabilityFlags> {
            if (!readable) return std::nullopt;
            return ReachabilityFlags{online, false, false};
        };
        return RatingPrompt::make(*defaults, alerts, urls, c);
    }
    // Counts on the background queue, then lets the main queue show what it will.
    void settle(RatingPrompt& p) {
        p.waitUntilIdle();
        MainQueue::shared().runFor(0.05);
    }

    test::TemporaryDirectory folder;
    std::unique_ptr<UserDefaults> defaults;
    HeadlessAlertPresenter alerts;
    RecordingUrlOpener urls{{"http", "https"}};
    // Seconds, the unit the tests put into Date, so offsets such as 90000 and 259000 are seconds
    // too.
    double clock = 1.7e9;
    bool online = true, readable = true;
};

TEST_F(RatingPromptTest, LaunchesAloneNeverAskFirstSignificantEventMay) {
    auto p = prompt("1.0");
    p->reportLaunch(true);
    p->reportLaunch(true);
    settle(*p);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    // Two launches are counted but never prompt; one significant event that may prompt shows the
    // alert.
    EXPECT_EQ(defaults->integerForKey("kRatingPromptUseCount"), 2);

    p->reportSignificantEvent(true);
    settle(*p);
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    const Alert a = alerts.visibleAlerts()[0];
    EXPECT_EQ(a.title, "Do you think Mugzap is awesome?");
    EXPECT_EQ(a.message, "Show us some love in the App Store!");
    EXPECT_EQ(a.buttonTitles(), (std::vector<std::string>{"No Thanks", "Rate it!"}));
}

TEST_F(RatingPromptTest, NoThanksIsFinalForTheVersionAndAnUpdateStartsAfresh) {
    auto p = prompt("1.0");
    p->reportSignificantEvent(true);
    settle(*p);
    // Button 0 is "No Thanks": after it no event or launch shows the alert for version 1.0.
    alerts.pressButton(0);
    p->reportSignificantEvent(true);
    p->reportLaunch(true);
    settle(*p);
    EXPECT_TRUE(alerts.visibleAlerts().empty());

    // A prompt for 1.1 on the same defaults resets the use count to 0, counts this event as 1 and
    // asks again.
    auto updated = prompt("1.1");
    updated->reportSignificantEvent(true);
    settle(*updated);
    EXPECT_EQ(alerts.visibleAlerts().size(), 1u);
    EXPECT_EQ(defaults->integerForKey("kRatingPromptUseCount"), 0);
    EXPECT_EQ(defaults->integerForKey("kRatingPromptSignificantEventCount"), 1);
}

TEST_F(RatingPromptTest, RateItOpensTheReviewPageAndIsFinal) {
    auto p = prompt("1.0");
    p->reportSignificantEvent(true);
    settle(*p);
    // Button 1 is "Rate it!": only http and https are handled, so the web page opens while
    // reviewURL keeps the store's scheme.
    alerts.pressButton(1);
    // No handler for the store's own scheme here: its web page opens instead.
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"https://itunes.apple.com/us/app/id555?mt=8"}));
    EXPECT_EQ(
        p->reviewURL(),
        "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=555");
    // After rating, later events no longer show the alert.
    p->reportSignificantEvent(true);
    settle(*p);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
}

TEST_F(RatingPromptTest, OfflineOrUnreadableNetworkShowsNothingButCounts) {
    auto p = prompt("1.0");
    // Offline and unreadable each count the event and show nothing.
    online = false;
    p->reportSignificantEvent(true);
    readable = false;
    p->reportSignificantEvent(true);
    settle(*p);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    EXPECT_EQ(defaults->integerForKey("kRatingPromptSignificantEventCount"), 2);
    online = readable = true;
    p->reportSignificantEvent(false);  // may not prompt
    settle(*p);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
}

TEST_F(RatingPromptTest, LeavingTheApplicationHidesTheAlertWithoutAnAnswer) {
    // The host reports its windows' state: active, then no window of ours active any more.
    ApplicationActivity activity;
    int becameActive = 0;
    // The observer counts the become-active notifications posted for this activity object.
    const ObserverToken token =
        NotificationCenter::defaultCenter().addObserver(kApplicationDidBecomeActiveNotification, &activity,
                                                        [&](const Notification&) { ++becameActive; });
    activity.setActive(true);
    auto p = prompt("1.0");
    p->reportSignificantEvent(true);
    settle(*p);
    ASSERT_TRUE(p->isRatingAlertVisible());
    // Going inactive hides the alert without recording an answer, so declined stays false.
    activity.setActive(false);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    EXPECT_FALSE(p->isRatingAlertVisible());
    activity.setActive(true);
    activity.setActive(true);  // no change, no notification
    // Only the two real changes to active posted; the repeated true posted nothing.
    EXPECT_EQ(becameActive, 2);
    EXPECT_FALSE(defaults->boolForKey("kRatingPromptDeclinedToRate"));
    p->reportLaunch(true);  // a later chance asks again
    settle(*p);
    EXPECT_EQ(alerts.visibleAlerts().size(), 1u);
}

TEST_F(RatingPromptTest, ConditionsInOrder) {
    auto p = prompt("1.0");
    // One significant event is enough to meet the conditions here.
    p->incrementSignificantEventCount();
    EXPECT_TRUE(p->ratingConditionsHaveBeenMet());
    // A first use more than a day in the future (a clock set back) blocks the prompt.
    defaults->setDate("kRatingPromptFirstUseDate", Date(std::chrono::seconds(static_cast<long>(clock + 90000))));
    EXPECT_FALSE(p->ratingConditionsHaveBeenMet());
    defaults->setDate("kRatingPromptFirstUseDate", Date(std::chrono::seconds(static_cast<long>(clock))));
    // A reminder request holds it back for three days.
    defaults->setDate("kRatingPromptReminderRequestDate",
                      Date(std::chrono::seconds(static_cast<long>(clock - 259000))));
    EXPECT_FALSE(p->ratingConditionsHaveBeenMet());
    clock += 1000;
    EXPECT_TRUE(p->ratingConditionsHaveBeenMet());
}

TEST_F(RatingPromptTest, RateItGoesToTheSoftwareCentreWhenItIsGiven) {
    // A given storePage replaces the default store page, and "Rate it!" opens it as it is.
    auto p = prompt("1.0", [] { return std::string("https://apps.example/org.example.Game"); });
    p->reportSignificantEvent(true);
    settle(*p);
    alerts.pressButton(1);
    EXPECT_EQ(urls.openedURLs(), (std::vector<std::string>{"https://apps.example/org.example.Game"}));
}

}  // namespace
}  // namespace mugzap
