/*
 * Tests the in-app login dialog of a KTFacebook session. The fixture turns SSO off so login goes
 * through the environment's web-dialog factory, which hands out recording dialogs that share one
 * Record with the test. Tests then act as the page by calling the delegate's methods. They check
 * the OAuth URL, the handling of the fbconnect redirect, tapped links, cancelling, failed loads,
 * and who keeps the controller alive.
 */
#include "social/graph/kt_facebook_login_controller.h"

#include <gtest/gtest.h>

#include "platform/host/url_opening.h"
#include "social/graph/graph_errors.h"
#include "social/graph/login_redirect.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// A dialog with no window: it records what it is asked, and the test plays the page's part.
struct RecordingWebDialog : WebDialog {
    // Shared between the test and every dialog the factory makes, so what was loaded or closed
    // stays readable after a dialog is gone. The delegate is held weakly, so the record itself
    // never keeps a controller alive.
    struct Record {
        std::vector<std::string> loaded;
        bool spinning = false;
        bool closed = false;
        std::weak_ptr<WebDialogDelegate> delegate;
    };
    explicit RecordingWebDialog(std::shared_ptr<Record> r) : record(std::move(r)) {}
    void loadURL(const std::string& url) override { record->loaded.push_back(url); }
    void setSpinnerAnimating(bool animating) override { record->spinning = animating; }
    bool isSpinnerAnimating() const override { return record->spinning; }
    void close() override { record->closed = true; }
    std::shared_ptr<Record> record;
};

class LoginControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaults = std::move(UserDefaults::open(folder.path() / "preferences.sqlite")).value();
        KTFacebookEnvironment environment;
        environment.defaults = defaults.get();
        environment.urls = &browser;
        environment.dialogBaseURL = "https://dialog.test/";
        // Saves the title and the delegate into the shared record, then returns a new dialog bound
        // to that same record.
        environment.webDialogs = [this](const std::string& title, std::weak_ptr<WebDialogDelegate> delegate) {
            titles.push_back(title);
            dialog->delegate = std::move(delegate);
            return std::make_unique<RecordingWebDialog>(dialog);
        };
        session = std::make_unique<KTFacebook>(environment);
        session->setFacebookAppID("413295872041659");
        session->setUseSSO(false);
    }
    // Logs in through the in-app route and gives the page's delegate.
    std::shared_ptr<WebDialogDelegate> open(std::vector<std::string> permissions = {"email", "user_photos"}) {
        session->loginWithPermissions(
            permissions, [this] { ++successes; }, [this](const Error& e) { errors.push_back(e); });
        return dialog->delegate.lock();
    }

    test::TemporaryDirectory folder;
    std::unique_ptr<UserDefaults> defaults;
    RecordingUrlOpener browser{{"http", "https"}};
    std::shared_ptr<RecordingWebDialog::Record> dialog = std::make_shared<RecordingWebDialog::Record>();
    std::vector<std::string> titles;
    std::unique_ptr<KTFacebook> session;
    int successes = 0;
    std::vector<Error> errors;
};

// The URL is the base plus dialog/oauth, with the app ID, the encoded fbconnect redirect, touch
// display, a token response and the permissions joined by an encoded comma. The spinner follows
// the page's start and finish. Form posts inside the dialog are allowed. No permissions means no
// scope parameter.
TEST_F(LoginControllerTest, TheDialogLoadsTheOAuthPageAndSpinsWhileItLoads) {
    auto page = open();
    ASSERT_TRUE(page);
    EXPECT_EQ(titles, (std::vector<std::string>{"Facebook"}));
    ASSERT_EQ(dialog->loaded.size(), 1u);
    const std::string& url = dialog->loaded[0];
    EXPECT_TRUE(url.starts_with("https://dialog.test/dialog/oauth?")) << url;
    for (const char* pair : {"client_id=413295872041659", "redirect_uri=fbconnect%3A%2F%2Fsuccess", "display=touch",
                             "response_type=token", "scope=email%2Cuser_photos"})
        EXPECT_NE(url.find(pair), std::string::npos) << pair;
    page->webViewDidStartLoad();
    EXPECT_TRUE(dialog->spinning);
    page->webViewDidFinishLoad();
    EXPECT_FALSE(dialog->spinning);
    EXPECT_TRUE(
        page->webViewShouldStartLoad("https://dialog.test/dialog/oauth/answer", WebNavigationType::FormSubmitted));

    auto none = KTFacebookLoginController::loginControllerWithPermissions(*session, {}, nullptr, nullptr);
    EXPECT_EQ(none->dialogURL().find("scope"), std::string::npos);
}

// Each case begins with a logged-out session, cleared counters and a cleared record. The redirect
// is never loaded and always closes the dialog. A token with expires_in=0 is stored with
// kDistantFuture, while a denial or a missing token reaches the error handler and leaves no token.
TEST_F(LoginControllerTest, TheFbconnectRedirectEndsTheLogin) {
    struct Case {
        std::string redirect;
        std::optional<Error> error;
    };
    const Case cases[] = {
        {"fbconnect://success#access_token=TOK&expires_in=0", std::nullopt},
        {"fbconnect://success?error=access_denied&error_description=Denied%20by%20user",
         Error{"access_denied", 666, "Denied by user"}},
        {"fbconnect://success#expires_in=60", invalidTokenError()},
    };
    for (const Case& c : cases) {
        session->logout();
        successes = 0;
        errors.clear();
        *dialog = {};
        auto page = open();
        ASSERT_TRUE(page);
        EXPECT_FALSE(page->webViewShouldStartLoad(c.redirect, WebNavigationType::Other)) << c.redirect;
        EXPECT_TRUE(dialog->closed);
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u) << c.redirect;
            EXPECT_EQ(errors[0], *c.error);
            EXPECT_FALSE(session->accessToken());
        } else {
            EXPECT_EQ(successes, 1);
            EXPECT_EQ(session->accessToken(), "TOK");
            EXPECT_EQ(session->accessTokenExpiryDate(), kDistantFuture);
        }
    }
}

// A tapped link is opened by the browser instead of the dialog. The dialog stays open, and neither
// handler is called.
TEST_F(LoginControllerTest, TappedLinksOpenInTheBrowserAndTheDialogStays) {
    auto page = open();
    EXPECT_FALSE(page->webViewShouldStartLoad("https://dialog.test/help", WebNavigationType::LinkClicked));
    EXPECT_EQ(browser.openedURLs(), (std::vector<std::string>{"https://dialog.test/help"}));
    EXPECT_FALSE(dialog->closed);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(successes, 0);
}

// Cancelling gives error code 1, and a failed load stops the spinner and passes its error on
// unchanged. A second failure after the dialog closes is ignored. Once the page and the session
// are released, the delegate expires, so the session was the only owner of the controller.
TEST_F(LoginControllerTest, CancelAndFailedLoadsEndWithTheirErrors) {
    auto page = open();
    page->cancelPressed();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (Error{"com.ktlabs.ktfacebook", 1, "The user cancelled the login action"}));
    EXPECT_TRUE(dialog->closed);

    *dialog = {};
    page = open();
    page->webViewDidStartLoad();
    const Error offline{"NSURLErrorDomain", -1009, "offline"};
    page->webViewDidFailLoad(offline);
    EXPECT_FALSE(dialog->spinning);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], offline);
    // Nothing more reaches the handlers once the dialog is closed.
    page->webViewDidFailLoad(offline);
    EXPECT_EQ(errors.size(), 2u);
    // The session keeps the last dialog's controller, and nothing else does.
    page.reset();
    session.reset();
    EXPECT_TRUE(dialog->delegate.expired());
}

}  // namespace
}  // namespace mugzap
