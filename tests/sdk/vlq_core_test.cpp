/*
 * Drives the SDK's core against the local backend with a fresh fixture per test. The tests check
 * start-up, the queue gate that holds calls until start-up ends, and what each request carries.
 * Each test starts calls with Outcome handlers and spins the main queue with run until those
 * handlers fire. It then compares the backend's recorded requests, the stored identity and the
 * gate state. Some cases rebuild the SDK with makeSdk after changing a reply, the address or the
 * time zone, relying on the shared folder to keep stored values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "platform/runtime/background_tasks.h"
#include "sdk/core/vlq_error.h"
#include "tests/sdk/sdk_fixture.h"
#include "tests/support/captured_console.h"

namespace mugzap {
namespace {

using test::Outcome;
using test::VelqorBackend;

class VLQCoreTest : public test::SdkTest {};

TEST_F(VLQCoreTest, StartUpRegistersTheDeviceAndReleasesTheGate) {
    backend.setReply("track/app_start", {200, R"({"idid": "b7f1", "user_registered": true})"});
    Outcome waiting, started;
    // A call made while start-up runs completes after it.
    sdk->core().initializeWithAppID("Mugzap", "0123456789abcdef0123456789abcdef", started.handler());
    // Checked before the main queue has run, so the start-up request is still outstanding and the
    // gate reports initializing.
    EXPECT_EQ(gate->state(), VLQQueueManager::kInitializing);
    // Issued while the gate is initializing, so it is held and only sent after start-up succeeds;
    // that is why it is the second recorded request.
    sdk->privateCalls().promotionClickWithParameters({{"promotion_id", 7}, {"itunes_id", 42}}, waiting.handler());
    ASSERT_TRUE(run([&] { return started.called && waiting.called; }));
    EXPECT_FALSE(started.error);
    // The streamed description is evaluated only when the expectation fails, that is, only when an
    // error is present.
    EXPECT_FALSE(waiting.error) << waiting.error->description;
    EXPECT_EQ(gate->state(), VLQQueueManager::kInitialized);
    EXPECT_TRUE(sdk->core().isInitialized());
    EXPECT_EQ(identity->IDID(), "b7f1");
    EXPECT_TRUE(identity->isUserRegistered());
    EXPECT_TRUE(identity->hasInstalledAppWithID("Mugzap"));

    const auto requests = backend.requests();
    ASSERT_EQ(requests.size(), 2u);
    const auto& start = requests[0];
    EXPECT_EQ(start.resource, "track/app_start");
    EXPECT_EQ(start.method, "POST");
    EXPECT_EQ(start.query.at("appid"), "Mugzap");
    EXPECT_EQ(start.headers.at("Content-Type"), "application/json");
    // front() is reached only on failure, when the list is not empty.
    EXPECT_TRUE(start.headerProblems.empty()) << start.headerProblems.front();
    // No IDID is stored yet, so the first start-up sends an empty one, both here and in the body.
    EXPECT_EQ(start.headers.at("X-Velqor-Idid"), "");
    // Shows how the fixed facts map into the header: class is the chassis, api is kernel release
    // then OS version, vendor is lowercased, an unlisted product name is followed by Unknown
    // Unknown, and screen is scale/width x height.
    EXPECT_EQ(start.headers.at("X-Velqor-Device"),
              "platform=linux; class=laptop; api=6.1.0-18-amd64/12; vendor=lenovo; model=ThinkPad X13/Unknown "
              "Unknown; screen=2/2560x1600");
    EXPECT_EQ(start.headers.at("X-Velqor-Locale"), "de_DE/de");
    EXPECT_EQ(start.headers.at("X-Velqor-Session"), sdk->core().sessionID());
    EXPECT_EQ(start.body, (nlohmann::json{{"idid", ""},
                                          {"device_uid", deviceUID->value()},
                                          {"device_name", "desk"},
                                          {"device_type", "laptop"},
                                          {"system_version", "12"},
                                          {"system_build", "6.1.0-18-amd64"},
                                          {"device_locale", "de_DE"},
                                          {"device_language", "de"},
                                          {"mac", "0A:1B:2C:3D:4E:5F"},
                                          {"sdk_build", "101"}}));
    // Later requests carry the new IDID.
    const auto& click = requests[1];
    EXPECT_EQ(click.resource, "track/promo_click");
    EXPECT_EQ(click.headers.at("X-Velqor-Idid"), "b7f1");
    // The new IDID is merged into the caller's parameters; JSON objects compare by key here, so
    // field order is not checked.
    EXPECT_EQ(click.body, (nlohmann::json{{"idid", "b7f1"}, {"promotion_id", 7}, {"itunes_id", 42}}));
    EXPECT_TRUE(click.headerProblems.empty());
    // Once both calls have finished, no background task is left open.
    EXPECT_EQ(sdk->privateCalls().backgroundTaskIdentifier(), kInvalidBackgroundTask);
}

TEST_F(VLQCoreTest, TransportFailureFailsStartUpAndEveryWaitingCall) {
    // The rebuilt SDK points at the port closedPort returns, so start-up gets no HTTP reply at
    // all.
    makeSdk("http://127.0.0.1:" + std::to_string(test::closedPort()) + "/rest/v1/");
    // A stored IDID that the failed start-up must leave in place; the last line of the test checks
    // it.
    identity->setIDID("kept");
    Outcome started, waiting, later;
    sdk->core().initializeWithAppID("Mugzap", "secret", started.handler());
    // Queued behind start-up, so it fails with the initialization error instead of being sent.
    sdk->user().registerUser("Ada", "ada@example.org", waiting.handler());
    ASSERT_TRUE(run([&] { return started.called && waiting.called; }));
    ASSERT_TRUE(started.error);
    EXPECT_EQ(gate->state(), VLQQueueManager::kFailed);
    EXPECT_FALSE(sdk->core().isInitialized());
    EXPECT_EQ(waiting.error, vlqError(kVLQErrorInitializationFailed));
    // A call made after the gate has failed gets the same error code.
    sdk->user().registerUser("Ada", "ada@example.org", later.handler());
    ASSERT_TRUE(run([&] { return later.called; }));
    EXPECT_EQ(later.code(), kVLQErrorInitializationFailed);
    EXPECT_EQ(identity->IDID(), "kept");
}

TEST_F(VLQCoreTest, CallsBeforeStartUpWasAskedFor) {
    // An IDID is stored but start-up was never asked for, so the gate rejects the call with an
    // error whose description is empty.
    identity->setIDID("b7f1");
    Outcome registration, tracking;
    sdk->user().registerUser("Ada", "ada@example.org", registration.handler());
    ASSERT_TRUE(run([&] { return registration.called; }));
    EXPECT_EQ(registration.error, vlqError(kVLQErrorInitializeNotCalled));
    EXPECT_FALSE(registration.error->description.size());
    // Without an IDID an identity-bound call stops at the IDID check.
    identity->setIDID("");
    sdk->privateCalls().dailyCampaignClickWithParameters({}, tracking.handler());
    ASSERT_TRUE(run([&] { return tracking.called; }));
    EXPECT_EQ(tracking.error, vlqError(kVLQErrorNoIDID, "No IDID was found"));
    // Neither call reached the backend.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(VLQCoreTest, ThePushRegistrationIsSentOncePerChange) {
    Outcome started;
    startUp(started);
    struct Step {
        std::string token;
        int hour;
        bool sends;
    };
    // Only a changed token is sent. Steps one and four send and the two middle steps do not, so
    // the expected count goes 1, 1, 1, 2.
    const Step steps[] = {{"https://push.example/ep1", 10, true},
                          {"https://push.example/ep1", 10, false},
                          {"https://push.example/ep1", 22, false},  // the hour is not compared
                          {"https://push.example/ep2", 10, true}};
    std::size_t expected = 0;
    for (const Step& step : steps) {
        Outcome push;
        sdk->push().registerForPushNotificationsWithToken(step.token, step.hour, push.handler());
        ASSERT_TRUE(run([&] { return push.called; }));
        EXPECT_FALSE(push.error);
        if (step.sends) ++expected;
        const auto sent = backend.requestsFor("fad/register_push");
        ASSERT_EQ(sent.size(), expected) << step.token << " " << step.hour;
        if (step.sends) {
            // The timezone field uses the same text as the header, computed here from the test
            // machine's current offset.
            EXPECT_EQ(sent.back().body, (nlohmann::json{{"idid", "idid-from-backend"},
                                                        {"timezone", vlqTimeZoneText(localSecondsFromGMT())},
                                                        {"push_hour", step.hour},
                                                        {"device_token", step.token}}));
        }
    }
    // The defaults remember the last token that was sent successfully.
    EXPECT_EQ(defaults->stringForKey(kPushRegistrationTokenKey), "https://push.example/ep2");

    // A refusal is error 107 and is not remembered.
    backend.setReply("fad/register_push", {500, "", ""});
    Outcome refused;
    sdk->push().registerForPushNotificationsWithToken("https://push.example/ep3", 10, refused.handler());
    ASSERT_TRUE(run([&] { return refused.called; }));
    EXPECT_EQ(refused.error, vlqError(kVLQErrorHTTPStatus, "ERROR: HTTP 500"));
    // Still ep2: the refused ep3 did not replace it.
    EXPECT_EQ(defaults->stringForKey(kPushRegistrationTokenKey), "https://push.example/ep2");
}

TEST_F(VLQCoreTest, UserRegistrations) {
    Outcome started;
    startUp(started);
    Outcome empty, noToken;
    sdk->user().registerUser("Ada", "", empty.handler());
    // No run here, because the missing-parameter error arrives before registerUser returns; the
    // same holds for the token call below.
    ASSERT_TRUE(empty.called);
    // The message lists the parameters that were present: the empty email is left out, and only
    // the IDID remains.
    EXPECT_EQ(empty.error,
              vlqError(kVLQErrorMissingParameters, R"(Error: Too few parameters: {"idid":"idid-from-backend"})"));
    sdk->user().registerVelqorFacebookToken("", noToken.handler());
    EXPECT_EQ(noToken.error, vlqError(kVLQErrorMissingParameters, "Required parameters missing!"));
    // Neither rejected call sent a request.
    EXPECT_TRUE(backend.requestsFor("fad/register_email").empty());
    EXPECT_TRUE(backend.requestsFor("core/register_facebook").empty());

    Outcome email;
    sdk->user().registerUser("Ada Lovelace", "ada@example.org", email.handler());
    ASSERT_TRUE(run([&] { return email.called; }));
    EXPECT_FALSE(email.error);
    EXPECT_EQ(backend.requestsFor("fad/register_email").at(0).body,
              (nlohmann::json{{"idid", "idid-from-backend"}, {"email", "ada@example.org"}}));
    // A successful email registration stores a user object with the full name and email, but no
    // social token yet.
    EXPECT_TRUE(sdk->user().isRegistered());
    EXPECT_EQ(sdk->user().userInfo(), VLQUserObject::initWithFullName("Ada Lovelace", "ada@example.org"));
    EXPECT_FALSE(sdk->user().velqorFacebookToken());

    Outcome token;
    sdk->user().registerVelqorFacebookToken("EAAG-token", token.handler());
    ASSERT_TRUE(run([&] { return token.called; }));
    EXPECT_FALSE(token.error);
    EXPECT_EQ(backend.requestsFor("core/register_facebook").at(0).body,
              (nlohmann::json{{"idid", "idid-from-backend"},
                              {"facebook_token", "EAAG-token"},
                              {"facebook_app_id", kVLQFacebookAppID}}));
    EXPECT_EQ(sdk->user().velqorFacebookToken(), "EAAG-token");

    // A 409 with a JSON body yields the HTTP status error; its text holds the status and the body
    // re-serialised without spaces.
    backend.setReply("fad/register_email", {409, R"({"error": "taken"})"});
    Outcome refused;
    sdk->user().registerUser("Ada", "ada@example.org", refused.handler());
    ASSERT_TRUE(run([&] { return refused.called; }));
    EXPECT_EQ(refused.error,
              vlqError(kVLQErrorHTTPStatus,
                       R"(Error: A non-succesful status code was returned from server (409): {"error":"taken"})"));
    // The failed email registration leaves the earlier token in place.
    EXPECT_EQ(sdk->user().velqorFacebookToken(), "EAAG-token");
}

TEST_F(VLQCoreTest, TheTimeZoneHeaderInHours) {
    struct Case {
        const char* tz;
        const char* header;
    };
    // TZ is saved so it can be restored after the loop, because later tests read the local offset
    // too.
    const char* saved = std::getenv("TZ");
    const std::string restore = saved ? saved : "";
    // POSIX TZ strings give offsets west of UTC as positive. So <+0530>-5:30 is 19800 seconds
    // east, sent as +5.5, and <-04>4 is four hours west, sent as -4.0.
    for (const Case& c : {Case{"<+0530>-5:30", "+5.5"}, Case{"<-04>4", "-4.0"}, Case{"UTC0", "+0.0"}}) {
        ::setenv("TZ", c.tz, 1);
        ::tzset();
        // A fresh SDK per zone, started so the last recorded request is a start-up carrying the
        // header.
        makeSdk(backend.baseURL());
        Outcome started;
        startUp(started);
        EXPECT_EQ(backend.requests().back().headers.at("X-Velqor-Timezone"), c.header) << c.tz;
    }
    // Puts TZ back as it was, or removes it if it was unset, then reloads the zone.
    if (saved) ::setenv("TZ", restore.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

TEST_F(VLQCoreTest, BadStartUpRepliesKeepTheStoredIdentity) {
    struct Case {
        VelqorBackend::Reply reply;
        const char* logged;
    };
    // The four malformed replies each log one start-up warning that names the problem; the 500
    // carrying an empty IDID logs none. In every case start-up still succeeds.
    const Case cases[] = {
        {{200, "<html>busy</html>", "text/html"}, "not a JSON object"},
        {{200, "{\"idid\": ", "application/json"}, "not a JSON object"},
        {{200, R"({"user_registered": true})"}, "holds no IDID"},
        {{200, R"({"idid": 42})"}, "holds no IDID"},
        {{500, R"({"idid": ""})"}, nullptr},  // an empty IDID keeps the stored one
    };
    for (const Case& c : cases) {
        identity->setIDID("stored");
        // Saved before the rebuild, so the new pasteboard loads the IDID from the folder.
        ASSERT_TRUE(identity->saveValues());
        backend.setReply("track/app_start", c.reply);
        makeSdk(backend.baseURL());
        ASSERT_EQ(identity->IDID(), "stored");
        // Capture starts before startUp, so warnings logged during start-up are collected.
        test::CapturedConsole console(folder.path() / "console.txt");
        Outcome started;
        startUp(started);
        const auto lines = console.lines();
        EXPECT_FALSE(started.error) << c.reply.body;
        EXPECT_EQ(gate->state(), VLQQueueManager::kInitialized);
        EXPECT_EQ(identity->IDID(), "stored") << c.reply.body;
        // The start-up request itself already carries the stored IDID.
        EXPECT_EQ(backend.requests().back().headers.at("X-Velqor-Idid"), "stored");
        const auto warnings = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("VELQOR SDK: WARNING: The start-up reply") != std::string::npos;
        });
        EXPECT_EQ(warnings, c.logged ? 1 : 0) << c.reply.body;
        if (c.logged) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.find(c.logged) != std::string::npos; }));
        }
    }
}

TEST_F(VLQCoreTest, StartUpLogsWhatItFinds) {
    test::CapturedConsole console(folder.path() / "console.txt");
    Outcome started;
    startUp(started);
    std::vector<std::string> sdkLines;
    for (const auto& line : console.lines())
        if (auto at = line.find("VELQOR SDK: "); at != std::string::npos) sdkLines.push_back(line.substr(at));
    // The whole list is compared, so the exact lines, their order and the absence of any other SDK
    // line are all fixed.
    EXPECT_EQ(sdkLines,
              (std::vector<std::string>{"VELQOR SDK: ERROR: No IDID found!", "VELQOR SDK: Device is not registered yet",
                                        "VELQOR SDK: App is not registered yet", "VELQOR SDK: Initializing..."}));
}

TEST_F(VLQCoreTest, ResourceAddresses) {
    EXPECT_EQ(sdk->privateCalls().urlForResource("promotions/grid"), backend.baseURL() + "promotions/grid");
    // The app ID goes into an appid query parameter, percent-encoded: a space becomes %20 and &
    // becomes %26. Before any app ID is set, the address has no query.
    sdk->core().setAppID("Mugzap & Co");
    EXPECT_EQ(sdk->privateCalls().urlForResource("promotions/grid"),
              backend.baseURL() + "promotions/grid?appid=Mugzap%20%26%20Co");
}

TEST_F(VLQCoreTest, PromotionFetchesWaitAndCarryTheIdidInTheQuery) {
    Outcome started;
    startUp(started);
    struct Case {
        int status;
        std::string body;
    };
    for (const Case& c : {Case{200, R"({"promotion_id": 3})"}, Case{204, ""}}) {
        backend.setReply("promotions/interstitial", {c.status, c.body});
        // The IDID is given in the request's parameters, yet the recorded query shows the fetch
        // sends it as a GET query beside appid.
        auto request =
            VLQNetworkingRequest::requestWithURL(sdk->privateCalls().urlForResource("promotions/interstitial"),
                                                 nlohmann::json{{"idid", identity->IDID()}});
        int status = 0;
        bool done = false;
        sdk->privateCalls().fetchVelqorRequest(request, [&](const VLQBody&, const HTTPURLResponse* response,
                                                            const Error* error) {
            // A 204 with no body is not an error either.
            EXPECT_EQ(error, nullptr);
            // -1 marks a missing response.
            status = response ? response->statusCode : -1;
            done = true;
        });
        ASSERT_TRUE(run([&] { return done; }));
        EXPECT_EQ(status, c.status);
        const auto sent = backend.requests().back();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.query, (std::map<std::string, std::string>{{"appid", "Mugzap"}, {"idid", "idid-from-backend"}}));
    }
}

TEST_F(VLQCoreTest, DebugModeHeaderFollowsTheFlag) {
    sdk->core().setDebugMode(true);
    // Debug mode adds the header to the shared networking client; turning it off removes the
    // header instead of setting it to false.
    EXPECT_EQ(networking->headers()->at("X-Velqor-Debug"), "true");
    sdk->core().setDebugMode(false);
    EXPECT_FALSE(networking->headers()->contains("X-Velqor-Debug"));
    EXPECT_TRUE(std::regex_match(VLQCore::generateSessionID(), std::regex("[0-9a-f]{32}")));
    // The session ID stays the same across reads.
    EXPECT_EQ(sdk->core().sessionID(), sdk->core().sessionID());
}

}  // namespace
}  // namespace mugzap
