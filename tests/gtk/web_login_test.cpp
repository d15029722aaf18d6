// The in-app login dialog for real: WebKitGTK showing the Graph stand-in's
// sign-in page on a virtual display, its form filled and submitted.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>
#include <webkit/webkit.h>

#include "platform/gtk/webkit_web_dialog.h"
#include "platform/host/url_opening.h"
#include "platform/runtime/main_queue.h"
#include "social/graph/graph_errors.h"
#include "social/graph/kt_facebook.h"
#include "tests/support/graph_stand_in.h"
#include "tests/gtk/window_snapshot.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

class WebLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        gtk_init();
        Gtk::init_gtkmm_internals();
        // The preferences live in the test's temporary folder, so no run sees another's stored
        // session.
        defaults = std::move(UserDefaults::open(folder.path() / "preferences.sqlite")).value();
        KTFacebookEnvironment environment;
        environment.defaults = defaults.get();
        environment.urls = &browser;
        environment.dialogBaseURL = standIn.baseURL();
        environment.graphBaseURL = standIn.baseURL();
        auto present = webKitDialogPresenter(nullptr);
        // Wraps the real presenter so the fixture keeps a pointer to each dialog it makes; if it
        // made some other kind, the cast gives null and waitForPage's assertion fails.
        environment.webDialogs = [this, present](const std::string& title, std::weak_ptr<WebDialogDelegate> delegate) {
            auto made = present(title, std::move(delegate));
            dialog = dynamic_cast<WebKitWebDialog*>(made.get());
            return made;
        };
        session = std::make_unique<KTFacebook>(environment);
        session->setFacebookAppID(test::GraphStandIn::Options().appID);
        session->setUseSSO(false);
        session->loginWithPermissions(
            {"email", "user_photos"}, [this] { ++successes; }, [this](const Error& e) { errors.push_back(e); });
    }
    // Waits until the sign-in page is shown.
    void waitForPage() {
        ASSERT_TRUE(dialog);
        // The page counts as shown only once its title is "Log in" and loading has stopped; the
        // title alone could match while a load is still running.
        ASSERT_TRUE(queue.runUntil(
            [&] {
                const char* title = webkit_web_view_get_title(dialog->webView());
                return title && std::string(title) == "Log in" && !webkit_web_view_is_loading(dialog->webView());
            },
            50));
        // Once the page is in, the dialog's spinner should have stopped.
        EXPECT_FALSE(dialog->isSpinnerAnimating());
    }
    void runScript(const std::string& script) {
        // No callback is passed, so the script's result and any script error are dropped; its
        // effects are seen only by polling the queue.
        webkit_web_view_evaluate_javascript(dialog->webView(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    }
    // True once either the success or the failure handler has run at least once.
    bool ended() { return successes + errors.size() > 0; }

    MainQueue& queue = MainQueue::shared();
    test::TemporaryDirectory folder;
    test::GraphStandIn standIn;
    std::unique_ptr<UserDefaults> defaults;
    RecordingUrlOpener browser{{"http", "https"}};
    std::unique_ptr<KTFacebook> session;
    WebKitWebDialog* dialog = nullptr;
    int successes = 0;
    std::vector<Error> errors;
};

TEST_F(WebLoginTest, FillingAndSubmittingTheFormSignsIn) {
    waitForPage();
    test::snapshotShownWindow("facebook-login.png");
    // A link the user follows leaves for the browser; the dialog stays on its page.
    runScript("document.getElementById('help').click()");
    ASSERT_TRUE(queue.runUntil([&] { return !browser.openedURLs().empty(); }, 30));
    EXPECT_EQ(browser.openedURLs()[0], standIn.baseURL() + "help");
    runScript(
        "document.getElementById('email').value = 'zoe@example.org';"
        "document.getElementById('pass').value = 'secret';"
        "document.getElementById('allow').click();");
    ASSERT_TRUE(queue.runUntil([&] { return ended(); }, 50));
    ASSERT_EQ(successes, 1) << (errors.empty() ? "" : errors[0].description);
    EXPECT_TRUE(session->isSessionValid());
    EXPECT_TRUE(session->accessToken()->starts_with("STANDIN-TOKEN-"));
    // The token the dialog got works against the service.
    bool valid = false, answered = false;
    session->validateAccessTokenWithCompletionHandler([&](bool v) {
        valid = v;
        answered = true;
    });
    ASSERT_TRUE(queue.runUntil([&] { return answered; }, 30));
    EXPECT_TRUE(valid);
}

TEST_F(WebLoginTest, TheFormsCancelAndTheBarsCancelEndWithErrors) {
    waitForPage();
    runScript("document.getElementById('cancel').click()");
    ASSERT_TRUE(queue.runUntil([&] { return ended(); }, 50));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].domain, "access_denied");
    EXPECT_EQ(errors[0].code, 666);

    // A second login on the same session; the presenter wrapper replaces the dialog pointer with
    // the new dialog before waitForPage reads it.
    session->loginWithPermissions(
        {}, [this] { ++successes; }, [this](const Error& e) { errors.push_back(e); });
    waitForPage();
    // A button pressed from the keyboard animates, then reports its click.
    dialog->cancelButton()->activate();
    ASSERT_TRUE(queue.runUntil([&] { return errors.size() == 2; }, 30));
    EXPECT_EQ(errors[1], loginCancelledError());
    // After a cancel the session holds no token.
    EXPECT_FALSE(session->accessToken());
}

}  // namespace
}  // namespace mugzap
