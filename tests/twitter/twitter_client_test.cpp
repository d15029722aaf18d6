// The Twitter client against the stand-in Twitter on 127.0.0.1: requests as
// built, the token exchanges of the three-legged flow, signed REST calls and
// how their answers and failures come back.

#include <gtest/gtest.h>

#include <httplib.h>

#include "platform/graphics/image_codec.h"
#include "platform/runtime/main_queue.h"
#include "platform/storage/user_defaults.h"
#include "social/common/multipart_boundary.h"
#include "social/twitter/ruzorezev.h"
#include "social/twitter/ruzorezev_auth_controller.h"
#include "tests/support/oauth1_verifier.h"
#include "tests/support/test_images.h"
#include "tests/support/twitter_client_setup.h"

namespace mugzap {
namespace {

using test::TwitterStandIn;
using namespace std::string_literals;

// Reads a byte body as a string for comparison.
std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// REST, upload and OAuth base URLs; the request-building tests only prepare requests, never send
// them, so these hosts are never contacted.
const RUZorezevHosts kHosts{"https://api.example/1/", "https://upload.example/1/", "https://api.example/oauth/"};

TEST(RUZorezevRequestTest, EndpointsBecomeUrls) {
    // A leading '/' is dropped, and ".json" is added unless the name already ends in it, even
    // before a query already in the endpoint; further parameters then join that query with '&'.
    // Values are encoded ("a b" gives "a%20b"), and a JSON array is written as "[1,2]" before
    // encoding. Type 1 uses the upload host and POST, type 0 the REST host and GET.
    const struct {
        std::string endpoint;
        int type;
        RUZorezevParameters parameters;
        std::string url;
    } cases[] = {
        {"/statuses/home_timeline", 0, {}, "https://api.example/1/statuses/home_timeline.json"},
        {"statuses/home_timeline",
         0,
         {{"count", "5"s}, {"q", "a b"s}},
         "https://api.example/1/statuses/home_timeline.json?count=5&q=a%20b"},
        {"search.json?q=x", 0, {{"count", "5"s}}, "https://api.example/1/search.json?q=x&count=5"},
        {"search?q=x", 0, {{"count", "5"s}}, "https://api.example/1/search.json?q=x&count=5"},
        {"statuses/update_with_media", 1, {}, "https://upload.example/1/statuses/update_with_media.json"},
        {"users/lookup",
         0,
         {{"ids", JSONValue::array({1, 2})}},
         "https://api.example/1/users/lookup.json?ids=%5B1%2C2%5D"},
    };
    for (const auto& c : cases) {
        RUZorezevRequest request(c.endpoint, c.type, kHosts);
        for (const auto& [name, value] : c.parameters) request.addParameter(value, name);
        request.prepare();
        EXPECT_EQ(request.url, c.url) << c.endpoint;
        EXPECT_EQ(request.httpMethod, c.type == 1 ? "POST" : "GET");
        EXPECT_TRUE(request.valueForHTTPHeaderField("Authorization").starts_with("OAuth ")) << c.endpoint;
    }
}

TEST(RUZorezevRequestTest, PostsAFormUntilAPictureMakesItMultipart) {
    RUZorezevRequest request("statuses/update", RUZorezevRequest::POST, kHosts);
    request.addParameter(std::string("Hello there!"), "status");
    request.addParameter(std::string("gone"), "extra");
    request.removeParameterWithKey("extra");
    // The copy is taken before the picture is added, so it stays a plain form.
    RUZorezevRequest form = request;
    form.prepare();
    // '!' is encoded too, giving 7 bytes of "status=" plus 16 of "Hello%20there%21", hence the
    // Content-Length of 23.
    EXPECT_EQ(text(form.httpBody), "status=Hello%20there%21");
    EXPECT_EQ(form.valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.valueForHTTPHeaderField("Content-Length"), "23");
    // The form pair is part of what is signed.
    EXPECT_NE(form.signatureBaseString().find("status%3DHello%2520there%2521"), std::string::npos);

    // Adding an image makes the body multipart; the JSON value is written as {"k":1}, and the
    // parts come out in the order media, meta, status.
    request.addParameter(JSONValue{{"k", 1}}, "meta");
    request.addParameter(Image(test::solid(8, 8, {200, 10, 10, 255})), "media");
    request.prepare();
    const std::string b(kMultipartBoundary);
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=" + b);
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Length"), std::to_string(request.httpBody.size()));
    const std::string body = text(request.httpBody);
    // 14 is the length of "image/jpeg\r\n\r\n", so jpegStart is the first JPEG byte and jpegEnd
    // the CRLF before the next boundary.
    const auto jpegStart = body.find("image/jpeg\r\n\r\n") + 14;
    const auto jpegEnd = body.find("\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"meta\"");
    ASSERT_LT(jpegStart, jpegEnd);
    const std::string jpeg = body.substr(jpegStart, jpegEnd - jpegStart);
    EXPECT_EQ(body.substr(0, jpegStart),
              "--" + b + "\r\nContent-Disposition: form-data; name=\"media\"; filename=\"image.jpg\"\r\n" +
                  "Content-Length: " + std::to_string(jpeg.size()) + "\r\nContent-Type: image/jpeg\r\n\r\n");
    EXPECT_TRUE(decodeImage(std::vector<std::uint8_t>(jpeg.begin(), jpeg.end())).ok());
    // The status part ends with an extra blank line before the closing boundary.
    EXPECT_EQ(body.substr(jpegEnd), "\r\n--" + b +
                                        "\r\nContent-Disposition: form-data; name=\"meta\"\r\n\r\n{\"k\":1}\r\n--" + b +
                                        "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\nHello there!\r\n" +
                                        "\r\n--" + b + "--\r\n");
}

TEST(RUZorezevTest, MapsStatusesToErrors) {
    EXPECT_EQ(RUZorezev::twitterErrorForStatusCode(200), std::nullopt);
    // Every status but 200 becomes an error in the network domain with the status as its code: 201
    // counts as an error, 0 reads "No Response", and an unlisted 599 falls to "Server Error".
    const std::pair<int, const char*> cases[] = {
        {400, "Bad request or rate limited"},
        {401, "Authorization failed"},
        {500, "Internal server error"},
        {502, "Twitter is down or being upgraded"},
        {503, "The Twitter servers are up, but overloaded with requests"},
        {404, "Not Found"},
        {403, "Forbidden"},
        {201, "Created"},
        {0, "No Response"},
        {599, "Server Error"},
    };
    for (const auto& [status, description] : cases)
        EXPECT_EQ(RUZorezev::twitterErrorForStatusCode(status),
                  (Error{kRUZorezevNetworkErrorDomain, status, description}));
}

TEST(RUZorezevTest, ParsesTokenAnswersAsTheyStand) {
    // Values are not decoded ("a%20b" stays), a value stops at its next '=' so "s=t" gives "s", a
    // name with no '=' is dropped, and "empty=" keeps an empty value.
    const auto pairs = parseTokenAnswer("oauth_token=a%20b&flag&oauth_token_secret=s=t&=x&empty=");
    EXPECT_EQ(pairs.at("oauth_token"), "a%20b");
    EXPECT_EQ(pairs.at("oauth_token_secret"), "s");
    EXPECT_EQ(pairs.at("empty"), "");
    EXPECT_FALSE(pairs.contains("flag"));
}

// The stand-in's own verifier, on RFC 5849's example (pairs decoded, "+" a space).
TEST(StandInVerifierTest, SignsTheRfcExampleItsOwnWay) {
    // The server's parser drops realm and decodes values, so the signature's "%2F" and "%3D" come
    // back as '/' and '='.
    const auto header = test::parseOAuthAuthorization(
        "OAuth realm=\"Photos\", oauth_consumer_key=\"dpf43f3p2l4k3l03\", oauth_token=\"nnpp935s01sl7vtp\", "
        "oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"137131202\", oauth_nonce=\"chapoH\", "
        "oauth_signature=\"MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D\"");
    ASSERT_TRUE(header);
    EXPECT_FALSE(header->contains("realm"));
    // The query pairs come out of order and are decoded, "%2E" to '.', before signing.
    test::OAuthPairs parameters = test::decodeFormPairs("size=original&file=vacation%2Ejpg");
    for (const auto& [name, value] : *header)
        if (name != "oauth_signature") parameters.emplace_back(name, value);
    const std::string base = test::rfc5849BaseString("GET", "http://photos.example.net/photos", parameters);
    EXPECT_EQ(test::rfc5849Signature(base, "kd94hf93k423kf44", "pfsferu6ol9j7j98"), header->at("oauth_signature"));
    // '+' decodes to a space, and a bare name gets an empty value.
    EXPECT_EQ(test::decodeFormPairs("a+b=c%20d&e"), (test::OAuthPairs{{"a b", "c d"}, {"e", ""}}));
}

class TwitterClientTest : public ::testing::Test {
protected:
    // The client is a process-wide shared instance, so SetUp points it at this test's server and
    // TearDown clears its session for the next test.
    void SetUp() override { test::useStandIn(client, server); }
    void TearDown() override { client.clearSession(); }

    bool waitFor(const bool& flag) {
        // Pumps the main queue, where the client delivers its callbacks, until the flag is set or
        // the limit of 20 passes; false means it timed out.
        return MainQueue::shared().runUntil([&] { return flag; }, 20);
    }
    void authorise() {
        // Registers a token with the server directly, skipping the three-legged flow.
        const auto [token, secret] = server.issueAccessToken();
        client.setOauthToken(KTOAuthToken{token, secret});
    }

    struct Outcome {
        bool done = false;
        std::optional<JSONValue> value;
        std::optional<Error> error;
    };
    Outcome fetch(RUZorezevRequest request) {
        // Shared with both callbacks, so one that arrives after a timed-out wait still writes to
        // live memory.
        auto outcome = std::make_shared<Outcome>();
        client.fetchRequest(
            std::move(request),
            [outcome](JSONValue value) {
                // Success results must arrive on the main thread.
                EXPECT_TRUE(MainQueue::shared().isMainThread());
                outcome->value = std::move(value);
                outcome->done = true;
            },
            [outcome](const std::optional<Error>& error) {
                outcome->error = error;
                outcome->done = true;
            });
        EXPECT_TRUE(waitFor(outcome->done));
        return *outcome;
    }
    RUZorezevRequest follow(const std::string& name) {
        // Signed with the access token, so it needs authorise() or a completed exchange first.
        RUZorezevRequest request("/friendships/create", RUZorezevRequest::POST);
        request.addParameter(name, "screen_name");
        return request;
    }

    TwitterStandIn server;
    RUZorezev& client = RUZorezev::sharedInstance();
};

TEST_F(TwitterClientTest, ExchangesTokensWithTheVerifierTheCallbackCarries) {
    std::string token, secret;
    bool done = false;
    client.getRequestTokenWithCompletionHandler([&](std::string t,
                                                    std::string s) { token = t, secret = s, done = true; },
                                                [&](const std::optional<Error>& error) {
                                                    ADD_FAILURE() << (error ? error->description : "no error");
                                                });
    ASSERT_TRUE(waitFor(done));
    ASSERT_FALSE(token.empty());

    // What the user's Allow leads to: the callback with the token and the verifier.
    httplib::Client browser("127.0.0.1", server.port());
    // The browser fetches the page the user would approve; its Allow link is the callback stored
    // at request_token, carrying the token and verifier.
    const auto page =
        browser.Get(("/oauth/authorize?oauth_token=" + token + "&oauth_callback=" + kRUZorezevCallbackURL).c_str());
    ASSERT_TRUE(page);
    // 15 is the length of "oauth_verifier=", and the value runs to the closing quote of the href.
    const auto start = page->body.find("oauth_verifier=") + 15;
    const std::string verifier = page->body.substr(start, page->body.find('"', start) - start);
    EXPECT_NE(page->body.find(std::string("href=\"") + kRUZorezevCallbackURL + "?oauth_token=" + token),
              std::string::npos);

    // Without the verifier the server refuses the exchange.
    std::optional<Error> refused;
    done = false;
    // Without a verifier the server answers 401 and keeps the request token, which lets the
    // exchange below still use it.
    client.getAcessTokenForRequestToken(
        token, secret, std::nullopt, [&] { done = true; },
        [&](const std::optional<Error>& error) { refused = error, done = true; });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, 401);
    EXPECT_FALSE(client.oauthToken());

    done = false;
    client.getAcessTokenForRequestToken(
        token, secret, verifier, [&] { done = true; },
        [&](const std::optional<Error>& error) { ADD_FAILURE() << (error ? error->description : "no error"); });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(client.oauthToken());
    EXPECT_EQ(client.username(), TwitterStandIn::kScreenName);
    EXPECT_EQ(client.userID(), TwitterStandIn::kUserID);
    // The access token is persisted under kRUZorezevTokenKey in the standard defaults, and the
    // screen name under the user-name key.
    EXPECT_EQ(KTOAuthToken::initFromStorageWithKey(kRUZorezevTokenKey), client.oauthToken());
    EXPECT_EQ(standardUserDefaults().stringForKey(kRUZorezevUserNameKey), TwitterStandIn::kScreenName);

    // The new token signs REST calls.
    const Outcome followed = fetch(follow("mugzapapp"));
    EXPECT_TRUE(followed.value) << (followed.error ? followed.error->description : "");
    EXPECT_EQ(server.follows(), std::vector<std::string>{"mugzapapp"});
}

TEST_F(TwitterClientTest, AServerThatDoesNotAskForTheVerifierIgnoresIt) {
    // With the check off, the server accepts the made-up verifier "whatever", and both error
    // handlers are null.
    server.setRequireVerifier(false);
    std::string token, secret;
    bool done = false;
    client.getRequestTokenWithCompletionHandler([&](std::string t,
                                                    std::string s) { token = t, secret = s, done = true; },
                                                nullptr);
    ASSERT_TRUE(waitFor(done));
    done = false;
    client.getAcessTokenForRequestToken(
        token, secret, "whatever", [&] { done = true; }, nullptr);
    ASSERT_TRUE(waitFor(done));
    EXPECT_TRUE(client.oauthToken());
}

TEST_F(TwitterClientTest, FollowAnswersComeBackAsValuesOrMappedErrors) {
    authorise();
    const struct {
        int status;
        const char* description;
    } cases[] = {{200, nullptr}, {403, "Forbidden"}, {500, "Internal server error"}};
    for (const auto& c : cases) {
        // Only the answer's status changes between cases; the server keeps the call all three
        // times, so follows() ends with 3 entries.
        server.setFollowStatus(c.status);
        const Outcome outcome = fetch(follow("mugzapapp"));
        if (!c.description) {
            ASSERT_TRUE(outcome.value);
            EXPECT_EQ((*outcome.value)["screen_name"], "mugzapapp");
        } else {
            ASSERT_TRUE(outcome.error) << c.status;
            EXPECT_EQ(*outcome.error, (Error{kRUZorezevNetworkErrorDomain, c.status, c.description}));
        }
    }
    EXPECT_EQ(server.follows().size(), 3u);
}

TEST_F(TwitterClientTest, TheServerRefusesBadSignaturesStaleTimestampsAndReusedNonces) {
    authorise();
    auto expectRefused = [&](RUZorezevRequest request, const std::string& why) {
        const Outcome outcome = fetch(std::move(request));
        ASSERT_TRUE(outcome.error) << why;
        EXPECT_EQ(*outcome.error, (Error{kRUZorezevNetworkErrorDomain, 401, "Authorization failed"}));
        ASSERT_FALSE(server.refusals().empty());
        EXPECT_EQ(server.refusals().back(), why);
    };
    // The server signs with its own secret, so any other consumer secret makes the signatures
    // differ.
    client.setOauthConsumerSecret("not the secret");
    expectRefused(follow("a"), "bad signature");
    client.setOauthConsumerSecret(TwitterStandIn::kConsumerSecret);

    RUZorezevRequest stale = follow("b");
    // A fixed moment far from the server's clock, outside its 300-second window.
    stale.initialize(1318622958, newUuidString());
    expectRefused(std::move(stale), "stale timestamp");

    const double now = static_cast<double>(std::time(nullptr));
    RUZorezevRequest first = follow("c"), again = follow("d");
    // Same timestamp and nonce under the same access token: the first is accepted and the second
    // refused before the handler keeps it, leaving only "c" in follows(), since "a" and "b" were
    // refused before that point too.
    first.initialize(now, "SAME-NONCE");
    again.initialize(now, "SAME-NONCE");
    EXPECT_TRUE(fetch(std::move(first)).value);
    expectRefused(std::move(again), "reused nonce");
    EXPECT_EQ(server.follows(), std::vector<std::string>{"c"});
}

TEST_F(TwitterClientTest, UploadsAPictureWithItsStatus) {
    authorise();
    RUZorezevRequest request("statuses/update_with_media", RUZorezevRequest::POST);
    request.addParameter(Image(test::distinctPixels(16, 12)), "media[]");
    request.addParameter(std::string("A caption, with \xC3\xA9"), "status");
    const Outcome outcome = fetch(std::move(request));
    ASSERT_TRUE(outcome.value) << (outcome.error ? outcome.error->description : "");
    const auto uploads = server.uploads();
    ASSERT_EQ(uploads.size(), 1u);
    // The body puts an empty line after the last part, which a multipart reader keeps in its content.
    EXPECT_EQ(uploads[0].status, "A caption, with \xC3\xA9\r\n");
    EXPECT_EQ(uploads[0].mediaContentType, "image/jpeg");
    EXPECT_EQ(uploads[0].mediaFilename, "image.jpg");
    // Decoding the kept bytes and finding width 16 shows the JPEG arrived whole.
    const auto picture = decodeImage(std::vector<std::uint8_t>(uploads[0].media.begin(), uploads[0].media.end()));
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.value().size().width, 16);
}

TEST_F(TwitterClientTest, WithoutATokenACallFailsAtOnceWithNoError) {
    authorise();
    client.saveUser("someone", "7");
    // clearSession removes the stored token, name and user id.
    client.clearSession();
    EXPECT_EQ(client.username(), "");
    EXPECT_EQ(client.userID(), "");
    EXPECT_FALSE(standardUserDefaults().objectForKey(kRUZorezevTokenKey));
    bool called = false;
    // With no token the error handler runs at once, on this thread, with no error, and nothing is
    // sent.
    client.fetchRequest(
        follow("x"), [](JSONValue) { ADD_FAILURE(); },
        [&](const std::optional<Error>& error) {
            EXPECT_EQ(error, std::nullopt);
            called = true;
        });
    EXPECT_TRUE(called);  // at once, on this thread
    EXPECT_EQ(server.requestCount(), 0);
}

// A page that records what the controller asks of it; the test plays the browser.
class RecordingAuthorizationPage : public AuthorizationPage {
public:
    // The delegate is held weakly, so the page does not keep the controller alive.
    void present(const std::string& shownTitle, std::weak_ptr<AuthorizationPageDelegate> heardBy) override {
        title = shownTitle;
        delegate = std::move(heardBy);
    }
    void loadURL(const std::string& url) override { loaded.push_back(url); }
    void setActivityIndicatorAnimating(bool animating) override { spinning = animating; }
    void close() override { closed = true; }

    std::string title;
    std::weak_ptr<AuthorizationPageDelegate> delegate;
    std::vector<std::string> loaded;
    bool spinning = false, closed = false;
};

TEST_F(TwitterClientTest, TheAuthorisationScreenCatchesTheCallbackAndGetsTheToken) {
    auto page = std::make_shared<RecordingAuthorizationPage>();
    bool completed = false;
    client.authenticateFromPresenter([page] { return page; }, [&] { completed = true; },
                                     [](const std::optional<Error>& error) {
                                         ADD_FAILURE() << (error ? error->description : "cancelled");
                                     });
    EXPECT_EQ(page->title, "Twitter");
    EXPECT_TRUE(page->spinning);
    // The spinner runs from present until the request token comes back and the authorize URL is
    // loaded.
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return !page->loaded.empty(); }, 20));
    EXPECT_FALSE(page->spinning);
    const std::string authorize = page->loaded[0];
    ASSERT_TRUE(authorize.starts_with(server.url("/oauth/authorize?oauth_token=request-")));
    EXPECT_TRUE(authorize.ends_with(std::string("&oauth_callback=") + kRUZorezevCallbackURL));

    // The browser's part: the authorize page, and the Allow link it offers.
    auto delegate = page->delegate.lock();
    ASSERT_TRUE(delegate);
    // The page may load the authorize URL but is refused the callback URL. After that refusal the
    // test sees the spinner on again, the access token obtained, and the page closed.
    EXPECT_TRUE(delegate->authorizationPageShouldStartLoad(authorize));
    httplib::Client browser("127.0.0.1", server.port());
    const auto html = browser.Get(authorize.substr(authorize.find("/oauth/")).c_str());
    ASSERT_TRUE(html);
    const auto href = html->body.find("href=\"") + 6;
    const std::string allow = html->body.substr(href, html->body.find('"', href) - href);
    ASSERT_TRUE(allow.starts_with(kRUZorezevCallbackURL));
    EXPECT_FALSE(delegate->authorizationPageShouldStartLoad(allow));
    EXPECT_TRUE(page->spinning);
    ASSERT_TRUE(waitFor(completed));
    EXPECT_TRUE(page->closed);
    EXPECT_EQ(client.username(), TwitterStandIn::kScreenName);

    // Authorised, authenticating answers at once without a screen.
    bool again = false;
    // Once authorised, completion fires synchronously and the presenter's null page is never used.
    client.authenticateFromPresenter([]() -> std::shared_ptr<AuthorizationPage> { return nullptr; },
                                     [&] { again = true; }, nullptr);
    EXPECT_TRUE(again);
}

TEST_F(TwitterClientTest, CancellingTheScreenGivesTheErrorHandlerNoError) {
    auto page = std::make_shared<RecordingAuthorizationPage>();
    std::vector<std::optional<Error>> errors;
    client.authenticateFromPresenter([page] { return page; }, [] { ADD_FAILURE(); },
                                     [&](const std::optional<Error>& error) { errors.push_back(error); });
    // Cancelling reports exactly one error, nullopt, and closes the page.
    page->delegate.lock()->authorizationPageDidCancel();
    EXPECT_TRUE(page->closed);
    MainQueue::shared().runFor(0.3);  // the request token that still comes changes nothing
    EXPECT_EQ(errors, std::vector<std::optional<Error>>{std::nullopt});
    EXPECT_TRUE(page->loaded.empty());

    // A request token the server refuses closes the screen with the error.
    client.setOauthConsumerSecret("wrong");
    auto refused = std::make_shared<RecordingAuthorizationPage>();
    client.authenticateFromPresenter([refused] { return refused; }, [] { ADD_FAILURE(); },
                                     [&](const std::optional<Error>& error) { errors.push_back(error); });
    ASSERT_TRUE(MainQueue::shared().runUntil([&] { return errors.size() == 2; }, 20));
    EXPECT_EQ(errors[1], (Error{kRUZorezevNetworkErrorDomain, 401, "Authorization failed"}));
    EXPECT_TRUE(refused->closed);
}

TEST(RUZorezevAuthControllerTest, ReadsQueryValuesAsTheyStand) {
    // Values come back undecoded, the fragment "#f" is cut off, and a missing key or a URL without
    // a query gives nullopt.
    EXPECT_EQ(queryValue("ruzorezev://successful/?oauth_token=t&oauth_verifier=v%201#f", "oauth_verifier"), "v%201");
    EXPECT_EQ(queryValue("ruzorezev://successful/?oauth_token=t", "oauth_verifier"), std::nullopt);
    EXPECT_EQ(queryValue("ruzorezev://successful/", "oauth_token"), std::nullopt);
}

}  // namespace
}  // namespace mugzap
