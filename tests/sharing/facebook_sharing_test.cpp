/*
 * Exercises the Facebook row of the share screen end to end: a real KTFacebook client talks to a
 * local Graph server, and sign-in goes through a recording browser. SetUp wires the client into
 * ShareServices and keeps its login, post and logout callbacks. A test presses the share button,
 * answers the dialog with answerDialog and hands the resulting callback URL to the client. It then
 * drives the caption alert and the main queue until the row leaves Busy.
 */
#include "sharing/facebook_sharing.h"

#include <httplib.h>

#include "social/graph/kt_facebook.h"
#include "tests/sharing/share_fixture.h"
#include "tests/support/graph_stand_in.h"

namespace mugzap {
namespace {

// The Facebook row over the real client, against the Graph stand-in, signing in by the browser route.
class FacebookShareTest : public ShareTest {
protected:
    void SetUp() override {
        ShareTest::SetUp();
        KTFacebookEnvironment environment;
        // The defaults, the URL opener and both base URLs come from the fixture. The client
        // therefore stores its token in the test's defaults and opens its dialog in the recording
        // browser against the local server.
        environment.defaults = defaults.get();
        environment.urls = &browser;
        environment.graphBaseURL = standIn.baseURL();
        environment.mobileDialogBaseURL = standIn.baseURL();
        facebook = std::make_unique<KTFacebook>(environment);
        // App ID and suffix together form the callback scheme fb413295872041659mugzap that the
        // redirect below and the tests expect.
        facebook->setFacebookAppID("413295872041659");
        facebook->setUrlSchemeSuffix("mugzap");
        ShareServices services;
        // Each access token the client hands over after sign-in is appended to handedOff.
        connectFacebookClient(services, *facebook, [this](const std::string& token) { handedOff.push_back(token); });
        login = services.loginToFacebook;
        post = services.postPhotoToFacebook;
        logout = services.logoutOfFacebook;
    }

    // What the browser does with the dialog: shows the page, and on a button follows the
    // answer's redirect, which the desktop hands back to the application as its callback URL.
    std::string answerDialog(const char* button) {
        EXPECT_EQ(browser.openedURLs().size(), 1u);
        httplib::Client client("127.0.0.1", standIn.port());
        // Cuts the base URL off the opened address, keeping its last character, so the path starts
        // with a slash.
        const std::string dialog = browser.openedURLs().back().substr(standIn.baseURL().size() - 1);
        auto page = client.Get(dialog.c_str());
        EXPECT_TRUE(page && page->status == 200 && page->body.find("id=\"allow\"") != std::string::npos);
        // The percent-encoded form of the callback scheme followed by ://authorize.
        const std::string redirect = "fb413295872041659mugzap%3A%2F%2Fauthorize";
        auto answer =
            client.Get(("/dialog/oauth/answer?" + std::string(button) + "=1&redirect_uri=" + redirect).c_str());
        // The answer must be a redirect; its Location is the callback URL the application
        // receives.
        EXPECT_TRUE(answer && answer->status == 302);
        return answer ? answer->get_header_value("Location") : std::string();
    }

    test::GraphStandIn standIn;
    RecordingUrlOpener browser{{"http", "https"}};
    std::unique_ptr<KTFacebook> facebook;
    std::vector<std::string> handedOff;
};

TEST_F(FacebookShareTest, SignInCaptionAndPostEndWithThePictureOnTheServer) {
    auto screen = makeScreen();
    screen->pressedShareButton(ShareViewController::Facebook);
    // The row stays Busy from the press until the post finishes.
    EXPECT_EQ(screen->rowState(ShareViewController::Facebook), State::Busy);
    const std::string callback = answerDialog("allow");
    EXPECT_TRUE(callback.starts_with("fb413295872041659mugzap://authorize#access_token=")) << callback;
    facebook->handleCallbackURL(callback);
    ASSERT_TRUE(facebook->isSessionValid());
    // Sign-in handed over exactly one token, the one the client now holds.
    EXPECT_EQ(handedOff, (std::vector<std::string>{*facebook->accessToken()}));

    const Alert caption = onlyAlert();
    EXPECT_EQ(caption.title, "Enter Facebook Caption");
    alerts.setTextFieldText("Mugzapped ✓");
    // Button 1 confirms the caption; the post then runs on the main queue.
    alerts.pressButton(1);
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(0) != State::Busy; }, 30));
    expectDone(*screen, ShareViewController::Facebook);
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Posted Image to Facebook"}));
    EXPECT_EQ(significantEvents(), 1);

    const auto posts = standIn.posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].path, "/me/photos");
    EXPECT_EQ(posts[0].fields.at("message"), "Mugzapped ✓");
    // The uploaded JPEG decodes back at the 640x480 size.
    auto picture = decodeImage({reinterpret_cast<const std::uint8_t*>(posts[0].jpeg.data()), posts[0].jpeg.size()});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture.value().size(), (Size{640, 480}));
    // The watermark strip covers the bottom: no longer the picture's plain red there.
    const Rgba bottom = picture.value().bitmap().pixel(320, 475);
    EXPECT_FALSE(bottom.r > 150 && bottom.g < 90 && bottom.b < 90);
    // The server refused no request body.
    EXPECT_TRUE(standIn.refusedBodies().empty());
}

TEST_F(FacebookShareTest, ACancelledSignInOrARevokedTokenEndsWithTheirMessages) {
    auto screen = makeScreen();
    screen->pressedShareButton(ShareViewController::Facebook);
    facebook->handleCallbackURL(answerDialog("cancel"));
    Alert alert = onlyAlert();
    EXPECT_EQ(alert.message, "Could not sign in with Facebook. Please try again.");
    alerts.pressButton(0);
    // Dismissing the alert returns the row to Idle, and no session was created.
    EXPECT_EQ(screen->rowState(ShareViewController::Facebook), State::Idle);
    EXPECT_FALSE(facebook->isSessionValid());

    // Signed in with a token the service has since revoked: the post fails and logs out.
    facebook->setAccessToken("REVOKED");
    // An expiry an hour ahead makes the client treat the token as valid. Pressing share therefore
    // skips sign-in and goes straight to the caption alert.
    facebook->setAccessTokenExpiryDate(std::chrono::system_clock::now() + std::chrono::hours(1));
    screen->pressedShareButton(ShareViewController::Facebook);
    alerts.pressButton(1);
    ASSERT_TRUE(queue.runUntil([&] { return screen->rowState(0) != State::Busy; }, 30));
    alert = onlyAlert();
    EXPECT_EQ(alert.message, "Could not post to Facebook. Please try again.");
    EXPECT_EQ(screen->rowState(ShareViewController::Facebook), State::Idle);
    // The failed post clears the token both from the client and from the stored defaults.
    EXPECT_FALSE(facebook->accessToken());
    EXPECT_FALSE(defaults->objectForKey(kKTFacebookAccessTokenKey));
    EXPECT_EQ(loggedNames(), (std::vector<std::string>{"Facebook posting error"}));
    // The Graph server recorded no post.
    EXPECT_TRUE(standIn.posts().empty());
}

}  // namespace
}  // namespace mugzap
