// TwitterUtil and the tweet sheet against the stand-in Twitter, with the
// account store on the test's own defaults and the headless alerts.

#include "sharing/twitter_util.h"

#include <gtest/gtest.h>

#include "platform/graphics/image_codec.h"
#include "platform/host/alerts.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/timers.h"
#include "platform/storage/user_defaults.h"
#include "sharing/tweet_sheet.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_images.h"
#include "tests/support/twitter_client_setup.h"
#include "ui/progress_overlay.h"

namespace mugzap {
namespace {

using test::TwitterStandIn;
using Picture = ProgressOverlay::Picture;

// Fixture that gives each test its own defaults database in a temporary folder, an account store
// bound to those defaults and the headless alerts, and observers that record every posted
// notification name. Because the defaults file is new for each test, the consent and access keys
// always start unset.
class TwitterUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // value() is taken straight away because the store below keeps a reference to *defaults.
        // Opening must succeed before anything else in the fixture is built.
        defaults = std::move(UserDefaults::open(folder.path() / "prefs.sqlite")).value();
        store = std::make_unique<TwitterAccountStore>(*defaults, alerts);
        // Both names are observed with the same recorder, so `posted` keeps the order in which the
        // two kinds of notification arrive. Tests compare whole sequences of names against it.
        for (const char* name : {kUserAllowedTwitterAccess, kTwitterDidNotLogin})
            observers.push_back(center.addObserver(name, nullptr, [this](const Notification& n) {
                // The check runs inside the callback, so a notification posted from another thread
                // fails the test at the moment it is delivered.
                EXPECT_TRUE(MainQueue::shared().isMainThread());
                posted.push_back(n.name);
            }));
    }

    // Builds a new bundle that points at the fixture's objects each time it is called. Tests take
    // a copy and change one field, such as the consumer key or secret or the authorise hook, to
    // cause a failure without touching the fixture.
    TwitterUtilServices services() {
        TwitterUtilServices s;
        s.defaults = defaults.get();
        s.alerts = &alerts;
        s.overlay = &overlay;
        s.notifications = &center;
        s.accounts = store.get();
        s.consumer = {TwitterStandIn::kConsumerKey, TwitterStandIn::kConsumerSecret};
        // Routes every request to the local server object, so request counts, follows and uploads
        // can be read back from `server`.
        s.hosts = test::standInHosts(server);
        return s;
    }
    // Asks the server for a new token pair, so the returned account carries credentials the server
    // accepts. The screen name and user ID are the server's own constants.
    TwitterAccount issuedAccount() {
        const auto [key, secret] = server.issueAccessToken();
        return {TwitterStandIn::kScreenName, TwitterStandIn::kUserID, key, secret};
    }
    // Meets both conditions that followThisUser checks: a saved account and the consent key set to
    // true. The test at 100 shows that if either one is missing, an alert appears instead of a
    // request.
    void addAccountWithConsent() {
        store->saveAccount(issuedAccount());
        defaults->setBool(TwitterAccountStore::kConsentKey, true);
    }
    // The overlay's timers only move when the test advances them. The one-unit advance lets the
    // status appear before visibility is asserted.
    void showOverlay() {
        overlay.showWithStatusMaskType(std::string("Posting..."), ProgressOverlayMaskType::None);
        timers.advance(1);
        ASSERT_TRUE(overlay.visible());
    }
    // The result is meant to be asserted. A false return means the condition did not hold within
    // the limit of 20, so a missed callback fails the test instead of blocking it.
    bool waitUntil(const std::function<bool()>& condition) { return MainQueue::shared().runUntil(condition, 20); }
    // Lets callbacks that would be wrong arrive before looking for their absence.
    void settle() { MainQueue::shared().runFor(0.3); }

    // Declared first, so it is constructed before the other members and destroyed after all of
    // them. Nothing that still holds its hosts outlives it.
    TwitterStandIn server;
    test::TemporaryDirectory folder;
    std::unique_ptr<UserDefaults> defaults;
    HeadlessAlertPresenter alerts;
    ManualTimerSource timers;
    // Work given to the overlay runs at once on the calling thread. Its delays use the manual
    // timers, which must be declared before it because it keeps a reference to them.
    ProgressOverlay overlay{[](std::function<void()> work) { work(); }, timers};
    NotificationCenter center;
    // Created in SetUp rather than here because it needs the defaults, which only exist after the
    // database file is opened.
    std::unique_ptr<TwitterAccountStore> store;
    std::vector<ObserverToken> observers;
    // Notification names in the order they were delivered, filled by the observers added in SetUp.
    std::vector<std::string> posted;
};

// The server answers 200, then 403, then 500. Refused (403) counts as done and shows the same
// "Nice!" as success, while 500 shows "Not available".
TEST_F(TwitterUtilTest, FollowWithFeedbackCountsForbiddenAsDone) {
    addAccountWithConsent();
    const struct {
        int status;
        Picture picture;
        const char* text;
    } cases[] = {{200, Picture::Success, "Nice!"},
                 {403, Picture::Success, "Nice!"},
                 {500, Picture::Error, "Not available"}};
    for (const auto& c : cases) {
        // Without this advance, the Success picture left by the 200 case would still be showing,
        // so the wait for the 403 case would pass before its own reply arrived.
        timers.advance(5);  // the previous status goes
        server.setFollowStatus(c.status);
        TwitterUtil::followThisUser(services(), "mugzapapp", true);
        ASSERT_TRUE(waitUntil([&] { return overlay.picture() != Picture::None; })) << c.status;
        EXPECT_EQ(overlay.picture(), c.picture) << c.status;
        EXPECT_EQ(overlay.status(), c.text) << c.status;
    }
    // The server records a follow attempt for all three statuses, so each one really reached it.
    // No alert appears in any case.
    EXPECT_EQ(server.follows(), (std::vector<std::string>{"mugzapapp", "mugzapapp", "mugzapapp"}));
    EXPECT_TRUE(alerts.visibleAlerts().empty());
}

// With no account, a single "Error!" alert with only OK appears. Once an account exists but
// consent does not, the consent question comes first, and refusing it falls back to the same
// no-account message.
TEST_F(TwitterUtilTest, FollowWithoutAnAccountOrConsentShowsTheAlertAndSendsNothing) {
    TwitterUtil::followThisUser(services(), "mugzapapp", true);
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    EXPECT_EQ(alerts.visibleAlerts()[0].title, "Error!");
    EXPECT_EQ(alerts.visibleAlerts()[0].message, TwitterUtil::kNoAccountMessage);
    EXPECT_EQ(alerts.visibleAlerts()[0].buttonTitles(), std::vector<std::string>{"OK"});
    alerts.pressButton(0);

    store->saveAccount(issuedAccount());
    TwitterUtil::followThisUser(services(), "mugzapapp", true);
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    EXPECT_EQ(alerts.visibleAlerts()[0].title, TwitterAccountStore::kConsentTitle);
    alerts.pressButton(0);  // Don't Allow
    ASSERT_EQ(alerts.visibleAlerts().size(), 1u);
    EXPECT_EQ(alerts.visibleAlerts()[0].message, TwitterUtil::kNoAccountMessage);
    // Runs the queue for a while so that a late request would already be counted before the check
    // for zero requests.
    settle();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(defaults->boolForKey(TwitterAccountStore::kConsentKey));
}

// The authorise hook counts its calls and hands back a new account at once. Button 1 accepts the
// consent. The account and the consent are both stored, so a second follow asks neither question
// and calls the hook no more.
TEST_F(TwitterUtilTest, WithoutAnAccountTheAuthorisationIsAskedAndConsentIsKept) {
    auto s = services();
    int asked = 0;
    s.authorise = [&](std::function<void(std::optional<TwitterAccount>)> done) {
        ++asked;
        done(issuedAccount());
    };
    TwitterUtil::followThisUser(s, "mugzapapp", true);
    alerts.pressButton(1);  // OK to the consent
    ASSERT_TRUE(waitUntil([&] { return overlay.picture() == Picture::Success; }));
    EXPECT_EQ(store->accountsWithTwitterType().size(), 1u);
    EXPECT_TRUE(defaults->boolForKey(TwitterAccountStore::kConsentKey));
    // Next time neither question comes back.
    timers.advance(5);
    // This call goes through with no alert, and `asked` stays at 1 below, which shows the stored
    // account is reused.
    TwitterUtil::followThisUser(s, "other", true);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
    ASSERT_TRUE(waitUntil([&] { return server.follows().size() == 2; }));
    EXPECT_EQ(asked, 1);
}

// With feedback off, three attempts are made: one with no account, one the server answers with
// 500, and one with an empty consumer key. Only the 500 attempt reaches the server's follows. None
// of them shows an overlay picture or an alert.
TEST_F(TwitterUtilTest, FollowWithoutFeedbackNeverShowsAnything) {
    TwitterUtil::followThisUser(services(), "nobody", false);
    addAccountWithConsent();
    server.setFollowStatus(500);
    TwitterUtil::followThisUser(services(), "mugzapapp", false);
    auto unavailable = services();
    unavailable.consumer.key.clear();
    TwitterUtil::followThisUser(unavailable, "mugzapapp", false);
    ASSERT_TRUE(waitUntil([&] { return server.follows().size() == 1; }));
    settle();
    EXPECT_EQ(overlay.picture(), Picture::None);
    EXPECT_TRUE(alerts.visibleAlerts().empty());
}

// A posted picture shows "Nice!" and is then followed by exactly one follow. The upload is checked
// part by part: the caption bytes, the part name "media", the PNG type, and pixels that match
// exactly after decoding.
TEST_F(TwitterUtilTest, APostedPictureSaysNiceAndFollowsTheProduct) {
    addAccountWithConsent();
    showOverlay();
    const Image picture(test::distinctPixels(20, 10));
    // The caption ends in a two-byte UTF-8 character, so the status check below shows the text is
    // sent byte for byte.
    TwitterUtil::sendTweetWithImage(services(), picture, "Caption \xC3\xA9");
    ASSERT_TRUE(waitUntil([&] { return overlay.picture() != Picture::None && server.follows().size() == 1; }));
    EXPECT_EQ(overlay.status(), "Nice!");
    EXPECT_EQ(server.follows(), std::vector<std::string>{"mugzapapp"});
    const auto uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].status, "Caption \xC3\xA9");
    EXPECT_EQ(uploads[0].mediaName, "media");
    EXPECT_EQ(uploads[0].mediaContentType, "image/png");
    const auto decoded = decodeImage(std::vector<std::uint8_t>(uploads[0].media.begin(), uploads[0].media.end()));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(test::maxDifference(decoded.value().bitmap(), picture.bitmap()), 0);
}

// A wrong consumer secret makes the server refuse the post as a bad signature. The overlay then
// shows the error text, and after settling no follow was sent.
TEST_F(TwitterUtilTest, APostTheServerRefusesSaysSo) {
    addAccountWithConsent();
    showOverlay();
    auto s = services();
    s.consumer.secret = "wrong";
    TwitterUtil::sendTweetWithImage(s, Image(test::solid(4, 4, {1, 2, 3, 255})), "x");
    ASSERT_TRUE(waitUntil([&] { return overlay.picture() != Picture::None; }));
    EXPECT_EQ(overlay.picture(), Picture::Error);
    EXPECT_EQ(overlay.status(), "Error posting to Twitter");
    EXPECT_EQ(server.refusals(), std::vector<std::string>{"bad signature"});
    settle();
    EXPECT_TRUE(server.follows().empty());
}

// Refusing the consent (button 0) stores the access key as an explicit false rather than leaving
// it unset, and posts kTwitterDidNotLogin. A later requestAccess that is allowed (button 1) sets
// the key true and posts kUserAllowedTwitterAccess. Neither path sends a request.
TEST_F(TwitterUtilTest, RefusedAccessIsRememberedAndAnnounced) {
    store->saveAccount(issuedAccount());
    TwitterUtil::sendTweetWithImage(services(), Image(test::solid(4, 4, {1, 2, 3, 255})), "x");
    alerts.pressButton(0);
    EXPECT_EQ(defaults->objectForKey(kGaveAccessToTwitterKey), std::optional<DefaultsValue>(false));
    EXPECT_EQ(posted, std::vector<std::string>{kTwitterDidNotLogin});

    TwitterUtil::requestAccess(services());
    alerts.pressButton(1);
    EXPECT_TRUE(defaults->boolForKey(kGaveAccessToTwitterKey));
    EXPECT_EQ(posted, (std::vector<std::string>{kTwitterDidNotLogin, kUserAllowedTwitterAccess}));
    EXPECT_EQ(server.requestCount(), 0);
}

// With consent but no saved account, requestAccess posts only kTwitterDidNotLogin and leaves the
// access key unset, which is not the same as false.
TEST_F(TwitterUtilTest, AccessWithoutAnyAccountIsNoLogin) {
    defaults->setBool(TwitterAccountStore::kConsentKey, true);
    TwitterUtil::requestAccess(services());
    EXPECT_EQ(posted, std::vector<std::string>{kTwitterDidNotLogin});
    EXPECT_FALSE(defaults->objectForKey(kGaveAccessToTwitterKey));
}

// 139 'a' plus one two-byte character leaves 0 remaining, so the count is by character rather than
// byte and the limit is 140. One more character gives -1, and then send starts nothing. A failed
// post keeps the sheet open with its error and no result. Two cancels give one Cancelled.
TEST_F(TwitterUtilTest, TheSheetCountsCharactersAndStaysOpenWhenAPostFails) {
    auto s = services();
    s.consumer.secret = "wrong";
    std::vector<TweetSheet::Result> results;
    auto sheet = TweetSheet::make(s, issuedAccount(), "", Image(test::solid(4, 4, {1, 2, 3, 255})),
                                  [&](TweetSheet::Result result) { results.push_back(result); });
    sheet->setText(std::string(139, 'a') + "\xC3\xA9");
    EXPECT_EQ(sheet->remainingCharacters(), 0);
    sheet->setText(sheet->text() + "!");
    EXPECT_EQ(sheet->remainingCharacters(), -1);
    EXPECT_FALSE(sheet->canSend());
    sheet->send();
    EXPECT_FALSE(sheet->isSending());
    sheet->setText("short");
    sheet->send();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isSending(); }));
    EXPECT_EQ(sheet->errorText(), "Error posting to Twitter");
    EXPECT_TRUE(results.empty());
    sheet->cancel();
    sheet->cancel();
    EXPECT_EQ(results, std::vector<TweetSheet::Result>{TweetSheet::Result::Cancelled});
}

}  // namespace
}  // namespace mugzap
