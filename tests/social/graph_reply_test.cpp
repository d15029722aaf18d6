/*
 * Tests for reading what the Graph server and the login redirect send back. A single reply becomes
 * JSON, a plain string, or the Error described in the reply's error object. Batch replies keep one
 * entry per request, and their length must match the number of requests. Input that cannot be
 * read, such as bad UTF-8 or very deep nesting, gives the decode error. Callback URLs become a
 * token with its expiry date, or the error they carry.
 */
#include <gtest/gtest.h>

#include "platform/url_loading/url_error.h"
#include "social/graph/graph_errors.h"
#include "social/graph/graph_reply.h"
#include "social/graph/login_redirect.h"

namespace mugzap {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Makes `depth` opening brackets followed by as many closing ones, for example nested(2) is
// "[[]]", giving an array nested that many levels deep.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Text that is not JSON comes back as a JSON string, and an empty reply is JSON null. An error
// object becomes an Error whose domain is its type. Nesting exactly kMaximumReplyDepth levels deep
// is still accepted, so the limit includes its own value.
TEST(GraphReply, SingleRepliesBecomeValuesTextsOrErrors) {
    struct Case {
        std::string reply;
        std::optional<nlohmann::json> value;
        std::optional<Error> error;
    };
    const Case cases[] = {
        {R"({"id":"1"})", nlohmann::json{{"id", "1"}}, std::nullopt},
        {"[1,2]", nlohmann::json{1, 2}, std::nullopt},
        {"access_token=A&expires=5", nlohmann::json("access_token=A&expires=5"), std::nullopt},
        {"", nlohmann::json(), std::nullopt},
        {R"({"error":{"type":"OAuthException","code":190,"message":"Expired"}})", std::nullopt,
         Error{"OAuthException", 190, "Expired"}},
        {nested(kMaximumReplyDepth), nlohmann::json::parse(nested(kMaximumReplyDepth)), std::nullopt},
    };
    for (const Case& c : cases) {
        auto read = readGraphReply(bytes(c.reply));
        if (c.value) {
            ASSERT_TRUE(read) << c.reply.substr(0, 40);
            EXPECT_EQ(read.value(), *c.value);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error(), *c.error);
        }
    }
}

// Each reply is refused with the decode error and a non-empty description. The deep object is cut
// off before it is closed, so depth is refused even when the text could never parse as a whole.
TEST(GraphReply, HostileRepliesAreClearErrors) {
    const std::string notUTF8 = "caf\xe9 \xff";
    const std::string deep = nested(10'000);
    const std::string deepInObject = std::string(10'000, '{') + "\"a\":";  // cut short, deep all the same
    for (const std::string* reply : {&notUTF8, &deep, &deepInObject}) {
        auto read = readGraphReply(bytes(*reply));
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().domain, kURLErrorDomain);
        EXPECT_EQ(read.error().code, kURLErrorCannotDecodeContentData);
        EXPECT_FALSE(read.error().description.empty());
    }
}

// Each entry stays at its own index. A body holding JSON text is parsed again, and an error body
// becomes its Error. A null entry stays null. A 500 entry whose body is not JSON becomes
// kURLErrorBadServerResponse.
TEST(GraphReply, BatchEntriesKeepTheirPlaces) {
    const std::string reply =
        R"([{"code":200,"body":"{\"id\":\"1\"}"},)"
        R"({"code":400,"body":"{\"error\":{\"type\":\"GraphMethodException\",\"code\":100,\"message\":\"No\"}}"},)"
        R"(null,)"
        R"({"code":500,"body":"down"}])";
    auto read = readBatchReply(bytes(reply), 4);
    ASSERT_TRUE(read);
    const auto& entries = read.value();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(std::get<nlohmann::json>(entries[0]), (nlohmann::json{{"id", "1"}}));
    EXPECT_EQ(std::get<Error>(entries[1]), (Error{"GraphMethodException", 100, "No"}));
    EXPECT_TRUE(std::get<nlohmann::json>(entries[2]).is_null());
    EXPECT_EQ(std::get<Error>(entries[3]).code, kURLErrorBadServerResponse);
}

// Too few or too many entries, or an object where an array is expected, are bad server responses.
// Text that is not JSON, or is nested too deep, cannot be decoded.
TEST(GraphReply, BatchRepliesThatDoNotMatchTheRequestsAreErrors) {
    struct Case {
        std::string reply;
        std::size_t expected;
        int code;
    };
    const Case cases[] = {
        {"[null]", 2, kURLErrorBadServerResponse},
        {"[null,null,null]", 2, kURLErrorBadServerResponse},
        {R"({"a":1})", 1, kURLErrorBadServerResponse},
        {"not json", 1, kURLErrorCannotDecodeContentData},
        {nested(10'000), 1, kURLErrorCannotDecodeContentData},
    };
    for (const Case& c : cases) {
        auto read = readBatchReply(bytes(c.reply), c.expected);
        ASSERT_FALSE(read) << c.reply.substr(0, 20);
        EXPECT_EQ(read.error().code, c.code);
    }
}

// expires_in=0 means kDistantFuture, a positive value is added to `now`, and no expires_in means
// no expiry. Only leading digits count, so 12abc gives 12 seconds and abc gives the distant
// future. error and error_description become an Error with code 666. A missing or undecodable
// token gives invalidTokenError. A garbled or empty error wins even over a token that is present.
TEST(LoginRedirect, CallbacksGiveATokenOrTheirError) {
    const Date now = std::chrono::system_clock::now();
    struct Case {
        std::string url;
        std::optional<GrantedToken> token;
        std::optional<Error> error;
    };
    const Case cases[] = {
        {"fb413295872041659mugzap://authorize#access_token=AAA&expires_in=0", GrantedToken{"AAA", kDistantFuture},
         std::nullopt},
        {"fb1://authorize#access_token=AAA&expires_in=3600", GrantedToken{"AAA", now + std::chrono::seconds(3600)},
         std::nullopt},
        {"fb1://authorize#access_token=AAA", GrantedToken{"AAA", std::nullopt}, std::nullopt},
        {"fb1://authorize#access_token=AAA&expires_in=12abc", GrantedToken{"AAA", now + std::chrono::seconds(12)},
         std::nullopt},
        {"fb1://authorize#access_token=AAA&expires_in=abc", GrantedToken{"AAA", kDistantFuture}, std::nullopt},
        {"fb1://authorize?error=access_denied&error_description=Denied%20by%20user", std::nullopt,
         Error{"access_denied", 666, "Denied by user"}},
        {"fb1://authorize", std::nullopt, invalidTokenError()},
        {"fb1://authorize#expires_in=5", std::nullopt, invalidTokenError()},
        {"fb1://authorize#access_token=%ZZ", std::nullopt, invalidTokenError()},
        {"fb1://authorize#error=%E9", std::nullopt,
         Error{kKTFacebookErrorDomain, kKTFacebookErrorCallbackGarbled, "The login callback's error is garbled"}},
        {"fb1://authorize#error=&access_token=A", std::nullopt,
         Error{kKTFacebookErrorDomain, kKTFacebookErrorCallbackGarbled,
               "The login callback reports an error without naming it"}},
    };
    for (const Case& c : cases) {
        auto read = readCallbackURL(c.url, now);
        if (c.token) {
            ASSERT_TRUE(read) << c.url;
            EXPECT_EQ(read.value().accessToken, c.token->accessToken);
            EXPECT_EQ(read.value().expiryDate, c.token->expiryDate) << c.url;
        } else {
            ASSERT_FALSE(read) << c.url;
            EXPECT_EQ(read.error(), *c.error) << c.url;
        }
    }
}

// The URL is longer than kMaximumCallbackLength, and it fails with the too-long code rather than
// invalidTokenError. That shows the length is checked before the bad escapes in it are read.
TEST(LoginRedirect, AHugeCallbackIsRefusedUnread) {
    const std::string url = "fb1://authorize#access_token=" + std::string(kMaximumCallbackLength, '%');
    auto read = readCallbackURL(url, std::chrono::system_clock::now());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, kKTFacebookErrorCallbackTooLong);
}

// A value past the 32-bit range is clamped to 2147483647 seconds. Leading spaces and a minus sign
// are accepted, so " -5" gives an expiry five seconds before `now`. An empty value gives
// kDistantFuture.
TEST(LoginRedirect, ExpiresInReadsAs32BitInteger) {
    const Date now{};
    EXPECT_EQ(expiryFromExpiresIn("99999999999", now), now + std::chrono::seconds(2147483647));
    EXPECT_EQ(expiryFromExpiresIn(" -5", now), now - std::chrono::seconds(5));
    EXPECT_EQ(expiryFromExpiresIn("", now), kDistantFuture);
}

}  // namespace
}  // namespace mugzap
