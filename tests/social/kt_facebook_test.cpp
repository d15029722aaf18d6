/*
 * Tests the KTFacebook session against a local GraphStandIn server, a recording URL opener and a
 * preferences store kept in a per-test temporary folder. Every session comes from makeSession. Its
 * environment points the graph, mobile dialog and dialog base URLs at the server, and it swaps the
 * in-app login dialog for a recorder of the permissions shown. Token state is checked through the
 * session and by reading the preferences file back. Asynchronous replies are awaited by running
 * the main queue with a 30-second limit. Tests that need another server reassign graphBaseURL and
 * rebuild the session, because makeSession reads the URL only when it runs.
 */
#include <gtest/gtest.h>

#include "platform/graphics/image_codec.h"
#include "platform/host/url_opening.h"
#include "platform/runtime/main_queue.h"
#include "platform/url_loading/url_error.h"
#include "social/graph/graph_errors.h"
#include "social/graph/kt_facebook.h"
#include "social/graph/login_redirect.h"
#include "tests/support/graph_stand_in.h"
#include "tests/support/stand_in_server.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using namespace std::chrono_literals;
using test::GraphStandIn;

constexpr const char* kAppID = "413295872041659";
constexpr const char* kSecret = "0123456789abcdef0123456789abcdef";

// Used for expiry dates relative to the moment of the call, as in logIn's now() + 1h.
Date now() { return std::chrono::system_clock::now(); }

class KTFacebookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store lives in the per-test folder, so no token carries over between tests; value()
        // makes a failed open throw out of SetUp.
        defaults = std::move(UserDefaults::open(folder.path() / "preferences.sqlite")).value();
        facebook = makeSession();
    }
    // Every session made here shares the fixture's defaults, opener and server. A second session
    // in one test therefore reads what the first stored, which the start-up restore test relies
    // on.
    std::unique_ptr<KTFacebook> makeSession() {
        KTFacebookEnvironment environment;
        environment.defaults = defaults.get();
        environment.urls = &urls;
        environment.graphBaseURL = graphBaseURL;
        environment.mobileDialogBaseURL = standIn.baseURL();
        environment.dialogBaseURL = standIn.baseURL();
        // The recorder calls neither handler, so a test can see that the dialog route was taken
        // without any login finishing.
        environment.presentLoginDialog = [this](const std::vector<std::string>& permissions, KTFacebookSuccess,
                                                KTFacebookFailure) { dialogShownWith = permissions; };
        auto session = std::make_unique<KTFacebook>(environment);
        session->setFacebookAppID(kAppID);
        session->setFacebookAppSecret(kSecret);
        session->setUrlSchemeSuffix("mugzap");
        return session;
    }
    // Sets a token good for one more hour. By default it is kFirstToken, which the server accepts
    // in these tests until revokeToken is called on it.
    void logIn(const std::string& token = GraphStandIn::kFirstToken) {
        facebook->setAccessToken(token);
        facebook->setAccessTokenExpiryDate(now() + 1h);
    }
    // Runs the main queue until a request sent after everything before it has been answered,
    // so any second call of an earlier handler would have arrived by then.
    void drain() {
        // The /me request goes out after everything earlier, so its answer arriving bounds when
        // earlier replies could still come in.
        bool done = false;
        facebook->requestWithGraphPath(
            "/me", [&](const nlohmann::json&) { done = true; }, [&](const Error&) { done = true; });
        ASSERT_TRUE(MainQueue::shared().runUntil([&] { return done; }, 30));
    }

    test::TemporaryDirectory folder;
    GraphStandIn standIn;
    // Initialised from standIn, which is declared just above, because members are built in
    // declaration order; tests may reassign it before calling makeSession.
    std::string graphBaseURL = standIn.baseURL();
    std::unique_ptr<UserDefaults> defaults;
    // Accepts only http and https, so login takes the browser route; the app-route test uses an
    // opener that also accepts fbauth.
    RecordingUrlOpener urls{{"http", "https"}};
    // Stays empty until presentLoginDialog runs, so "has a value" alone means the dialog was
    // shown.
    std::optional<std::vector<std::string>> dialogShownWith;
    // Declared last, so it is destroyed first, before the defaults, opener and server its
    // environment points to.
    std::unique_ptr<KTFacebook> facebook;
};

// Setters write through to the store at once: a second handle on the same file reads the values
// with no save call in between.
TEST_F(KTFacebookTest, TokenAndExpiryAreWrittenAtEveryAssignment) {
    // Rounded to whole microseconds, so the equality with the date read back from the store does
    // not hinge on finer clock ticks.
    const Date expiry = std::chrono::round<std::chrono::microseconds>(now() + 1h);
    facebook->setAccessToken("T1");
    facebook->setAccessTokenExpiryDate(expiry);
    auto reader = std::move(UserDefaults::open(folder.path() / "preferences.sqlite")).value();
    EXPECT_EQ(reader->stringForKey(kKTFacebookAccessTokenKey), "T1");
    EXPECT_EQ(reader->dateForKey(kKTFacebookAccessTokenExpiryDateKey), expiry);
    EXPECT_TRUE(facebook->isSessionValid());

    // Clearing the expiry alone is enough to make the session invalid and to remove the stored
    // date.
    facebook->setAccessTokenExpiryDate(std::nullopt);
    EXPECT_FALSE(facebook->isSessionValid());
    // The reader is synchronized before each later check, so it sees the removals rather than what
    // it read earlier.
    reader->synchronize();
    EXPECT_FALSE(reader->objectForKey(kKTFacebookAccessTokenExpiryDateKey));

    facebook->setAccessTokenExpiryDate(expiry);
    // logout clears both the token and the expiry, in memory and in the store.
    facebook->logout();
    EXPECT_FALSE(facebook->accessToken());
    EXPECT_FALSE(facebook->isSessionValid());
    reader->synchronize();
    EXPECT_FALSE(reader->objectForKey(kKTFacebookAccessTokenKey));
    EXPECT_FALSE(reader->objectForKey(kKTFacebookAccessTokenExpiryDateKey));
}

// Each case writes the token and expiry straight into the store, then builds a new session, which
// reads them at construction. Only a non-empty token with a future expiry is restored.
TEST_F(KTFacebookTest, StartUpRestoresOnlyATokenThatIsStillValid) {
    struct Case {
        std::string token;
        std::optional<std::chrono::seconds> expiresIn;
        bool restored;
    };
    // Trace: {"T", -3600s} stores an expiry an hour in the past, so the session is invalid and has
    // no token; {"T", nullopt} removes the expiry key instead, with the same result.
    const Case cases[] = {{"T", 3600s, true}, {"T", -3600s, false}, {"", 3600s, false}, {"T", std::nullopt, false}};
    for (const Case& c : cases) {
        defaults->setString(kKTFacebookAccessTokenKey, c.token);
        if (c.expiresIn) defaults->setDate(kKTFacebookAccessTokenExpiryDateKey, now() + *c.expiresIn);
        else defaults->removeObjectForKey(kKTFacebookAccessTokenExpiryDateKey);
        auto session = makeSession();
        EXPECT_EQ(session->isSessionValid(), c.restored) << c.token;
        EXPECT_EQ(session->accessToken().has_value(), c.restored);
        // What is not restored stays where it was.
        EXPECT_EQ(defaults->stringForKey(kKTFacebookAccessTokenKey), c.token);
    }
}

// App IDs of 14 and 16 digits are refused, and login then returns without calling either handler.
// With the 15-digit kAppID and a valid session, success runs at once and neither a URL nor the
// dialog is used.
TEST_F(KTFacebookTest, LoginNeedsAFifteenDigitAppIDAndSkipsAValidSession) {
    for (const char* id : {"41329587204165", "4132958720416590"}) {
        facebook->setFacebookAppID(id);
        EXPECT_FALSE(facebook->isFacebookAppIDValid());
        bool called = false;
        facebook->loginWithPermissions(
            {"email"}, [&] { called = true; }, [&](const Error&) { called = true; });
        EXPECT_FALSE(called);
    }
    facebook->setFacebookAppID(kAppID);
    logIn();
    bool succeeded = false;
    facebook->loginWithPermissions(
        {"email"}, [&] { succeeded = true; }, nullptr);
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(urls.openedURLs().empty());
    EXPECT_FALSE(dialogShownWith);
}

// Copies the fixture's environment but uses an opener that also accepts fbauth, so login opens the
// app's authorize URL instead of a browser page.
TEST_F(KTFacebookTest, TheAppRouteOpensTheNetworksOwnAppWhenItIsThere) {
    RecordingUrlOpener withApp({"fbauth", "http", "https"});
    KTFacebookEnvironment environment = facebook->environment();
    environment.urls = &withApp;
    KTFacebook session(environment);
    session.setFacebookAppID(kAppID);
    session.setUrlSchemeSuffix("mugzap");
    session.loginWithPermissions({"user_photos", "publish_stream"}, nullptr, nullptr);
    ASSERT_EQ(withApp.openedURLs().size(), 1u);
    const std::string& url = withApp.openedURLs()[0];
    EXPECT_TRUE(url.starts_with("fbauth://authorize/?")) << url;
    // The permissions are joined by commas, in the order given, as the final parameter.
    EXPECT_TRUE(url.ends_with("&scope=user_photos,publish_stream")) << url;
    // Only the presence of each pair is checked, not their order; the redirect URI is
    // percent-encoded.
    for (const char* pair : {"client_id=413295872041659", "type=user_agent", "display=touch", "sdk=ios",
                             "redirect_uri=fbconnect%3A%2F%2Fsuccess", "local_client_id=mugzap"})
        EXPECT_NE(url.find(pair), std::string::npos) << pair;
}

// The browser route sends the login to the server's dialog/oauth page with a redirect URI made of
// "fb", the app ID and the scheme suffix. handleCallbackURL then decides between success and
// failure.
TEST_F(KTFacebookTest, TheBrowserRouteFollowsWhenNoAppTakesTheLoginAndTheCallbackEndsIt) {
    int successes = 0;
    std::vector<Error> errors;
    facebook->loginWithPermissions(
        {"email", "user_photos"}, [&] { ++successes; }, [&](const Error& e) { errors.push_back(e); });
    ASSERT_EQ(urls.openedURLs().size(), 1u);
    const std::string& url = urls.openedURLs()[0];
    EXPECT_TRUE(url.starts_with(standIn.baseURL() + "dialog/oauth?")) << url;
    // Trace: "fb" + 413295872041659 + "mugzap" + "://authorize", percent-encoded as one parameter
    // value.
    EXPECT_NE(url.find("redirect_uri=fb413295872041659mugzap%3A%2F%2Fauthorize"), std::string::npos);
    EXPECT_TRUE(url.ends_with("&scope=email,user_photos"));

    // The error query reaches the error handler as domain access_denied, code 666 and the
    // unescaped description, and no token is set.
    facebook->handleCallbackURL(
        "fb413295872041659mugzap://authorize?error=access_denied&error_description=Denied%20by%20user");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], (Error{"access_denied", 666, "Denied by user"}));
    EXPECT_FALSE(facebook->accessToken());

    // An expires_in of 0 gives a token that does not expire: its date is kDistantFuture, and it is
    // written to the store.
    facebook->handleCallbackURL("fb413295872041659mugzap://authorize#access_token=NEW&expires_in=0");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(facebook->accessToken(), "NEW");
    EXPECT_EQ(facebook->accessTokenExpiryDate(), kDistantFuture);
    EXPECT_TRUE(facebook->isSessionValid());
    EXPECT_EQ(defaults->stringForKey(kKTFacebookAccessTokenKey), "NEW");

    // The handlers are kept: a later bad callback still reaches the error handler, once.
    facebook->handleCallbackURL("fb413295872041659mugzap://authorize#access_token=" + std::string(100'000, 'A'));
    facebook->handleCallbackURL("fb413295872041659mugzap://authorize");
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[1].code, kKTFacebookErrorCallbackTooLong);
    EXPECT_EQ(errors[2], invalidTokenError());
    EXPECT_EQ(facebook->accessToken(), "NEW");
}

// The dialog is reached two ways: by turning single sign-on off, and by an opener that accepts no
// scheme at all, so neither app nor browser can be opened.
TEST_F(KTFacebookTest, WithoutSingleSignOnOrAnyBrowserTheInAppDialogIsShown) {
    facebook->setUseSSO(false);
    facebook->loginWithPermissions({"email"}, nullptr, nullptr);
    EXPECT_EQ(dialogShownWith, (std::vector<std::string>{"email"}));
    EXPECT_TRUE(urls.openedURLs().empty());

    dialogShownWith.reset();
    RecordingUrlOpener nothing{std::set<std::string>()};
    KTFacebookEnvironment environment = facebook->environment();
    environment.urls = &nothing;
    // A separate session on the stack keeps the fixture's session and opener untouched.
    KTFacebook bare(environment);
    bare.setFacebookAppID(kAppID);
    bare.loginWithPermissions({"user_photos"}, nullptr, nullptr);
    EXPECT_EQ(dialogShownWith, (std::vector<std::string>{"user_photos"}));
}

// Without a session the handler gets false at once and no request is sent. With one, the check
// asks the server and is true while it accepts the token, false once it is revoked.
TEST_F(KTFacebookTest, TheTokenCheckAsksTheServer) {
    std::vector<bool> answers;
    auto record = [&](bool valid) { answers.push_back(valid); };
    facebook->validateAccessTokenWithCompletionHandler(record);  // no session: false at once
    logIn();
    facebook->validateAccessTokenWithCompletionHandler(record);
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return answers.size() == 2; }, 30));
    standIn.revokeToken(GraphStandIn::kFirstToken);
    facebook->validateAccessTokenWithCompletionHandler(record);
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return answers.size() == 3; }, 30));
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    // The first request the server saw is the second call's GET /me asking only for fields=id,
    // which confirms the sessionless call sent nothing.
    EXPECT_EQ(standIn.requests()[0].rfind("GET /me?", 0), 0u);
    EXPECT_NE(standIn.requests()[0].find("fields=id"), std::string::npos);
}

// Preconditions are checked in order before any request: a valid session first, then a non-empty
// secret. With both, the token is exchanged for a new one, whose expiry is at least kTokenLifetime
// seconds past the call and which is stored.
TEST_F(KTFacebookTest, ExtensionTradesTheTokenForALongerOne) {
    std::vector<std::optional<Error>> outcomes;
    auto record = [&](const std::optional<Error>& error) { outcomes.push_back(error); };
    facebook->extendAccessTokenExpirationWithCompletionHandler(record);
    logIn();
    facebook->setFacebookAppSecret("");
    facebook->extendAccessTokenExpirationWithCompletionHandler(record);
    // Both answers are present without running the main queue, so these two failures are reported
    // synchronously.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0], (Error{kKTFacebookErrorDomain, kKTFacebookErrorSessionInvalid, ""}));
    EXPECT_EQ(outcomes[1], (Error{kKTFacebookErrorDomain, kKTFacebookErrorMissingAppSecret, ""}));

    facebook->setFacebookAppSecret(kSecret);
    const Date before = now();
    facebook->extendAccessTokenExpirationWithCompletionHandler(record);
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return outcomes.size() == 3; }, 30));
    EXPECT_FALSE(outcomes[2]);
    EXPECT_NE(facebook->accessToken(), GraphStandIn::kFirstToken);
    EXPECT_GE(*facebook->accessTokenExpiryDate(), before + std::chrono::seconds(GraphStandIn::kTokenLifetime));
    EXPECT_EQ(defaults->stringForKey(kKTFacebookAccessTokenKey), facebook->accessToken());
    // The exchange carries no token of its own.
    const std::string asked = standIn.requests().back();
    EXPECT_EQ(asked.find("access_token="), std::string::npos) << asked;
    EXPECT_NE(asked.find("fb_exchange_token=" + std::string(GraphStandIn::kFirstToken)), std::string::npos);
}

TEST_F(KTFacebookTest, AnExtensionReplyWithoutItsFieldsKeepsTheToken) {
    // Each reply lacks access_token, expires or both, or is not in that form at all. Any of them
    // gives kKTFacebookErrorCrucialDataMissing and keeps the old token and expiry.
    for (const char* reply : {"access_token=NEW", "expires=60", "", "{\"id\":1}"}) {
        test::StandInServer server([&](httplib::Server& s) {
            s.Get("/oauth/access_token",
                  [&](const httplib::Request&, httplib::Response& res) { res.set_content(reply, "text/plain"); });
        });
        // Set before makeSession, so the new session sends its exchange to this reply's server.
        graphBaseURL = server.url("/");
        facebook = makeSession();
        logIn("OLD");
        const auto expiry = facebook->accessTokenExpiryDate();
        std::optional<std::optional<Error>> outcome;
        facebook->extendAccessTokenExpirationWithCompletionHandler([&](const std::optional<Error>& e) { outcome = e; });
        ASSERT_TRUE(MainQueue::shared().runUntil([&] { return outcome.has_value(); }, 30));
        ASSERT_TRUE(*outcome) << reply;
        EXPECT_EQ(**outcome, (Error{kKTFacebookErrorDomain, kKTFacebookErrorCrucialDataMissing,
                                    "Crucial data is missing from the response"}));
        EXPECT_EQ(facebook->accessToken(), "OLD");
        EXPECT_EQ(facebook->accessTokenExpiryDate(), expiry);
        // Drops the session before the server built in this loop body is destroyed at its end.
        facebook.reset();
    }
}

// The request's parameters are taken when fetchRequest is called: the later change to message
// never reaches the server, which receives the caption as UTF-8 and the image as JPEG.
TEST_F(KTFacebookTest, APhotoPostReachesTheServerWithCaptionAndJPEG) {
    logIn();
    const Image picture(test::distinctPixels(64, 48));
    auto request = KTFacebookRequest::requestWithGraphPath("/me/photos");
    request.addParameter("message", std::string("Bombed! ✓"));
    request.addParameter("file", picture);
    request.setHttpMethod("POST");
    std::optional<nlohmann::json> reply;
    bool onMainThread = false;
    facebook->fetchRequest(
        request,
        [&](const nlohmann::json& value) {
            // Records whether the success handler runs on the main thread, as the test requires.
            onMainThread = MainQueue::shared().isMainThread();
            reply = value;
        },
        [&](const Error& e) { ADD_FAILURE() << e.description; });
    request.addParameter("message", std::string("changed after sending"));
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return reply.has_value(); }, 30));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(*reply, (nlohmann::json{{"id", "photos-1"}}));
    const auto posts = standIn.posts();
    ASSERT_EQ(posts.size(), 1u);
    const auto& post = posts[0];
    EXPECT_EQ(post.fields.at("message"), "Bombed! ✓");
    // The uploaded bytes must match, byte for byte, an encoding of the same image at quality 0.8.
    const auto jpeg = jpegRepresentation(picture, 0.8f).value();
    EXPECT_EQ(post.jpeg, std::string(jpeg.begin(), jpeg.end()));
    EXPECT_TRUE(standIn.refusedBodies().empty());
}

// A Graph error body reaches the error handler with its type as domain and its code, here
// OAuthException and 190 for the revoked token. A refused connection gives
// kURLErrorCannotConnectToHost in kURLErrorDomain.
TEST_F(KTFacebookTest, GraphAndTransportErrorsReachTheErrorHandler) {
    standIn.revokeToken(GraphStandIn::kFirstToken);
    logIn();
    std::vector<Error> errors;
    facebook->requestWithGraphPath("///me/albums", nullptr, [&](const Error& e) { errors.push_back(e); });
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return errors.size() == 1; }, 30));
    EXPECT_EQ(errors[0].domain, "OAuthException");
    EXPECT_EQ(errors[0].code, 190);

    // Points a fresh session at a port from closedPort, so the connection attempt fails.
    graphBaseURL = "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/";
    facebook = makeSession();
    facebook->requestWithGraphPath("/me", nullptr, [&](const Error& e) { errors.push_back(e); });
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return errors.size() == 2; }, 30));
    EXPECT_EQ(errors[1].domain, kURLErrorDomain);
    EXPECT_EQ(errors[1].code, kURLErrorCannotConnectToHost);
}

// Every hostile reply ends in one call of one handler.
TEST_F(KTFacebookTest, HostileRepliesEndInExactlyOneClearError) {
    // 50 MiB of one letter must be refused as too long, with kURLErrorDataLengthExceedsMaximum.
    const std::string huge(50 * 1024 * 1024, 'a');
    // 10,000 levels of nested arrays form valid JSON, yet the reply must still be refused with
    // kURLErrorCannotDecodeContentData.
    const std::string deep = std::string(10'000, '[') + std::string(10'000, ']');
    struct Case {
        std::string name, body;
        bool batch;
        int code;
    };
    const Case cases[] = {
        {"50 MB", huge, false, kURLErrorDataLengthExceedsMaximum},
        {"not UTF-8", "\xff\xfe\x00garbage", false, kURLErrorCannotDecodeContentData},
        {"10,000 deep", deep, false, kURLErrorCannotDecodeContentData},
        {"batch too short", "[null]", true, kURLErrorBadServerResponse},
        {"batch too long", "[null,null,null]", true, kURLErrorBadServerResponse},
    };
    for (const Case& c : cases) {
        test::StandInServer server([&](httplib::Server& s) {
            s.Get("/me",
                  [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
            auto reply = [&](const httplib::Request&, httplib::Response& res) {
                res.set_content(c.body, "application/json");
            };
            // GET /bad serves single requests and POST / serves batches, both with the case's
            // hostile body.
            s.Get("/bad", reply);
            s.Post("/", reply);
        });
        graphBaseURL = server.url("/");
        facebook = makeSession();
        int calls = 0;
        Error error;
        auto failed = [&](const Error& e) {
            ++calls;
            error = e;
        };
        if (c.batch) {
            facebook->fetchRequests(
                {KTFacebookRequest("/a"), KTFacebookRequest("/b")},
                [&](const std::vector<GraphBatchEntry>&) { ++calls; }, failed);
        } else {
            facebook->requestWithGraphPath(
                "/bad", [&](const nlohmann::json&) { ++calls; }, failed);
        }
        // Waits past a later request, so a second call of either handler would already be counted.
        drain();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(error.code, c.code) << c.name;
        EXPECT_FALSE(error.description.empty()) << c.name;
        facebook.reset();
    }
}

// Three requests in one batch give three entries in request order. The named albums request, whose
// reply may be left out, yields null JSON. friends, with omission turned off, yields its data. An
// unknown path yields an Error in GraphMethodException.
TEST_F(KTFacebookTest, BatchesGiveOneEntryPerRequest) {
    logIn();
    auto albums = KTFacebookRequest::requestWithGraphPath("/me/albums");
    albums.setName("albums");  // named, and its reply may be left out
    auto friends = KTFacebookRequest::requestWithGraphPath("/me/friends");
    friends.setName("friends");
    friends.setOmitResponseOnSuccess(false);
    auto missing = KTFacebookRequest::requestWithGraphPath("/nobody/photos");
    std::optional<std::vector<GraphBatchEntry>> entries;
    facebook->fetchRequests(
        {albums, friends, missing}, [&](const std::vector<GraphBatchEntry>& e) { entries = e; },
        [&](const Error& e) { ADD_FAILURE() << e.description; });
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return entries.has_value(); }, 30));
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_TRUE(std::get<nlohmann::json>((*entries)[0]).is_null());
    EXPECT_EQ(std::get<nlohmann::json>((*entries)[1])["data"].size(), test::GraphStandIn::friends().size());
    EXPECT_EQ(std::get<Error>((*entries)[2]).domain, "GraphMethodException");
    EXPECT_TRUE(standIn.refusedBodies().empty());
}

}  // namespace
}  // namespace mugzap
