// Twitter's windows on GTK against the stand-in Twitter: the whole three-legged
// authorisation on WebKitGTK (the page loads the authorize page, the user's
// Allow leads to the callback, which the page catches, and the client ends
// with a token), and the tweet sheet's window posting.

#include <gtkmm.h>
#include <gtkmm/init.h>
#include <gtest/gtest.h>

#include "app/tweet_sheet_window.h"
#include "platform/gtk/tweet_compose_window.h"
#include "platform/gtk/webkit_authorization_page.h"
#include "platform/runtime/main_queue.h"
#include "sharing/tweet_sheet.h"
#include "social/twitter/ruzorezev.h"
#include "tests/gtk/window_snapshot.h"
#include "tests/support/test_images.h"
#include "tests/support/twitter_client_setup.h"

namespace mugzap {
namespace {

using test::TwitterStandIn;

class TwitterAuthorizationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without a reachable display the assertion stops the suite here, before any window is
        // made.
        ASSERT_TRUE(gtk_init_check()) << "no display";
        Gtk::init_gtkmm_internals();  // what a Gtk::Application would do
    }
    void SetUp() override { test::useStandIn(client, server); }
    void TearDown() override { client.clearSession(); }
    // Runs the main queue until condition holds and returns false if the limit of 40 passes first.
    bool waitUntil(const std::function<bool()>& condition) { return MainQueue::shared().runUntil(condition, 40); }

    TwitterStandIn server;
    RUZorezev& client = RUZorezev::sharedInstance();
};

TEST_F(TwitterAuthorizationTest, AllowOnTheAuthorizePageEndsWithAnAccessToken) {
    auto page = std::make_shared<WebKitAuthorizationPage>(nullptr);
    bool completed = false;
    // Two levels: an empty outer value means the failure handler never ran; a present but empty
    // inner value means it ran without an error, which the message below reports as "cancelled".
    std::optional<std::optional<Error>> failed;
    client.authenticateFromPresenter([page] { return page; }, [&] { completed = true; },
                                     [&](const std::optional<Error>& error) { failed = error; });
    // The presenter is asked for the page during the call, so it must already be shown when the
    // call returns.
    ASSERT_TRUE(page->isPresented());
    ASSERT_TRUE(waitUntil([&] { return page->currentURL().find("/oauth/authorize?") != std::string::npos; }));
    MainQueue::shared().runFor(1.5);  // drawn, for the snapshot
    test::snapshotShownWindow("twitter-authorize.png");
    // The page is in once its Allow link exists; then the user presses it.
    for (int attempt = 0; attempt < 100 && !completed && !failed; ++attempt) {
        // Clicking only when the element exists makes each attempt harmless before the page is in;
        // 100 attempts of up to 0.3 each bound the whole wait.
        page->evaluateJavaScript("var a = document.getElementById('allow'); if (a) a.click();");
        MainQueue::shared().runUntil([&] { return completed || failed.has_value(); }, 0.3);
    }
    ASSERT_FALSE(failed) << (failed && *failed ? (*failed)->description : "cancelled");
    ASSERT_TRUE(completed);
    EXPECT_FALSE(page->isPresented());
    ASSERT_TRUE(client.oauthToken());
    EXPECT_EQ(client.username(), TwitterStandIn::kScreenName);
    EXPECT_TRUE(server.refusals().empty());
}

TEST_F(TwitterAuthorizationTest, TheTweetWindowCountsSendsAndClosesWhenPosted) {
    TwitterUtilServices services;
    services.consumer = {TwitterStandIn::kConsumerKey, TwitterStandIn::kConsumerSecret};
    services.hosts = test::standInHosts(server);
    const auto [key, secret] = server.issueAccessToken();
    std::optional<TweetSheet::Result> result;
    auto sheet =
        TweetSheet::make(services, {"tester", "1", key, secret}, "Hello", Image(test::solid(40, 30, {9, 99, 199, 255})),
                         [&](TweetSheet::Result done) { result = done; });
    auto shown = TweetSheetWindow::present(nullptr, sheet);
    TweetComposeWindow& window = *shown->window();
    EXPECT_TRUE(window.hasPicture());
    // With a 140-character limit, "Hello" leaves 135 and 141 characters leave -1; the picture
    // takes nothing from the count.
    EXPECT_EQ(window.countText(), "135");
    window.setText(std::string(141, 'x'));
    EXPECT_EQ(window.countText(), "-1");
    // A negative count disables sending.
    EXPECT_FALSE(window.canSend());
    window.setText("Posted from the window");
    ASSERT_TRUE(window.canSend());
    test::snapshotShownWindow("tweet-window.png");
    window.pressSend();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(*result, TweetSheet::Result::Done);
    ASSERT_EQ(server.uploads().size(), 1u);
    EXPECT_EQ(server.uploads()[0].status, "Posted from the window");
    // After a post the window closes itself, and the presentation then reports no window.
    ASSERT_TRUE(waitUntil([&] { return shown->window() == nullptr; }));
}

}  // namespace
}  // namespace mugzap
