// The whole three-legged authorisation on WebKitGTK against the stand-in
// Twitter: the page loads the authorize page, the user's Allow leads to the
// callback, which the page catches, and the client ends with a token.

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "platform/gtk/webkit_authorization_page.h"
#include "platform/runtime/main_queue.h"
#include "social/twitter/ruzorezev.h"
#include "tests/support/twitter_client_setup.h"

namespace mugzap {
namespace {

using test::TwitterStandIn;

class TwitterAuthorizationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check()) << "no display"; }
    void SetUp() override { test::useStandIn(client, server); }
    void TearDown() override { client.clearSession(); }
    bool waitUntil(const std::function<bool()>& condition) { return MainQueue::shared().runUntil(condition, 40); }

    TwitterStandIn server;
    RUZorezev& client = RUZorezev::sharedInstance();
};

TEST_F(TwitterAuthorizationTest, AllowOnTheAuthorizePageEndsWithAnAccessToken) {
    auto page = std::make_shared<WebKitAuthorizationPage>(nullptr);
    bool completed = false;
    std::optional<std::optional<Error>> failed;
    client.authenticateFromPresenter([page] { return page; }, [&] { completed = true; },
                                     [&](const std::optional<Error>& error) { failed = error; });
    ASSERT_TRUE(page->isPresented());
    ASSERT_TRUE(waitUntil([&] { return page->currentURL().find("/oauth/authorize?") != std::string::npos; }));
    // The page is in once its Allow link exists; then the user presses it.
    for (int attempt = 0; attempt < 100 && !completed && !failed; ++attempt) {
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

}  // namespace
}  // namespace mugzap
