// OAuth 1.0a signing: the encoding, the base string with its deliberate
// differences from the RFC's, the published example signatures, the header,
// and a token kept in the user defaults.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/storage/user_defaults.h"
#include "social/twitter/kt_oauth_encoding.h"
#include "social/twitter/kt_oauth_request.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

// Copies the characters of text byte for byte, for request bodies and stored data.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// One request pinned in every input its signature depends on, so base strings and signatures come
// out the same on every run.
struct Signed {
    std::string method, url, body;
    KTOAuthConsumer consumer;
    std::optional<KTOAuthToken> token;
    double timestamp;
    std::string nonce;
    std::map<std::string, std::string> extra;  // oauth_ parameters set or (empty) removed

    KTOAuthRequest request() const {
        KTOAuthRequest request(url, consumer, token);
        request.httpMethod = method;
        request.httpBody = bytes(body);
        // initialize pins timestamp and nonce in place of the moment of creation. The extras are
        // applied after it, so they act on the parameters it left, and an empty value clears one,
        // which is how cases drop oauth_version.
        request.initialize(timestamp, nonce);
        for (const auto& [name, value] : extra)
            request.setOAuthParameterValue(value.empty() ? std::nullopt : std::optional(value), name);
        return request;
    }
};

std::string signatureOf(const KTOAuthRequest& request) {
    // The signature the request would carry: HMAC-SHA1 over its base string, keyed by its signing
    // key.
    return hmacSha1SignatureWithSecret(request.signatureBaseString(), request.signingKey());
}

TEST(OAuthEncodingTest, EncodesEverythingButUnreservedBytes) {
    // Only letters, digits and "-._~" stay as they are; every other byte becomes %XX in uppercase
    // hex, so the two UTF-8 bytes of é give "%C3%A9", and the empty string stays empty.
    const std::pair<std::string, std::string> cases[] = {
        {"a b&c~", "a%20b%26c~"},
        {"\xC3\xA9", "%C3%A9"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"ruzorezev://successful/", "ruzorezev%3A%2F%2Fsuccessful%2F"},
        {"", ""},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(urlEncodedString(plain), encoded) << plain;
        EXPECT_EQ(urlDecodedString(encoded), plain) << encoded;
    }
}

TEST(OAuthEncodingTest, DecodingRefusesBrokenEscapesAndNonUtf8) {
    // A '%' with fewer than two hex digits after it, a non-hex digit, or bytes that are not valid
    // UTF-8 (a lone 0xFF, a lead byte 0xC3 with nothing after it) all give nullopt.
    for (const char* bad : {"%", "%4", "%G1", "abc%zz", "%FF", "%C3"})
        EXPECT_EQ(urlDecodedString(bad), std::nullopt) << bad;
    // '+' stays a plus rather than becoming a space, while "%2b" decodes to '+', so "a+b%2b"
    // becomes "a+b+".
    EXPECT_EQ(urlDecodedString("a+b%2b"), "a+b+");
}

TEST(OAuthEncodingTest, BaseUriIsTheUrlUpToTheFirstQuestionMark) {
    // Everything from the first '?' on is dropped, later '?' included; a URL without one comes
    // back whole, and case and port are not normalised.
    EXPECT_EQ(urlStringWithoutQuery("https://h/p?a=1?b"), "https://h/p");
    EXPECT_EQ(urlStringWithoutQuery("https://h/p"), "https://h/p");
    EXPECT_EQ(urlStringWithoutQuery("HTTPS://H:443/p?x"), "HTTPS://H:443/p");
}

TEST(OAuthRequestTest, TakesItsMomentAtCreationRoundedToTheNearestSecond) {
    KTOAuthRequest request("https://api.example/1/x");
    // The nonce is an uppercase version-4 UUID, and each request gets a fresh one.
    const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(request.nonce(), uuid)) << request.nonce();
    EXPECT_EQ(request.oauthParameters().at("oauth_nonce"), request.nonce());
    EXPECT_NE(KTOAuthRequest().nonce(), request.nonce());
    EXPECT_EQ(request.oauthParameters().at("oauth_version"), "1.0");
    EXPECT_EQ(request.oauthParameters().at("oauth_signature_method"), "HMAC-SHA1");
    // initialize rounds to the nearest second: 100.6 gives "101" and 100.4 gives "100".
    for (const auto& [time, text] : {std::pair{100.6, "101"}, {100.4, "100"}, {1318622958.0, "1318622958"}}) {
        request.initialize(time, "n");
        EXPECT_EQ(request.oauthParameters().at("oauth_timestamp"), text) << time;
    }
}

TEST(OAuthRequestTest, ConsumerAndTokenSetTheirKeyParameters) {
    KTOAuthRequest request("https://h/p", KTOAuthConsumer{"ck", "c s"}, std::nullopt);
    EXPECT_EQ(request.oauthParameters().at("oauth_consumer_key"), "ck");
    EXPECT_FALSE(request.oauthParameters().contains("oauth_token"));
    // The key is the encoded consumer secret, '&', then the encoded token secret: "c s" gives
    // "c%20s&" without a token, and "c%20s&t%26s" with secret "t&s"; with neither secret only "&"
    // remains.
    EXPECT_EQ(request.signingKey(), "c%20s&");
    request.setToken(KTOAuthToken{"tk", "t&s"});
    EXPECT_EQ(request.oauthParameters().at("oauth_token"), "tk");
    EXPECT_EQ(request.signingKey(), "c%20s&t%26s");
    // Setting no token removes oauth_token again and drops the token secret from the key.
    request.setToken(std::nullopt);
    EXPECT_FALSE(request.oauthParameters().contains("oauth_token"));
    EXPECT_EQ(KTOAuthRequest("https://h/p").signingKey(), "&");
    EXPECT_EQ(KTOAuthConsumer({"k", "s"}).description(), "<KTOAuthConsumer: key=k, secret=s>");
    EXPECT_EQ(KTOAuthToken().description(), "<KTOAuthToken: key=, secret=>");
}

// The OAuth part of a base string made at time 7 with nonce N and consumer key C.
constexpr const char* kOAuthPart =
    "oauth_consumer_key%3DC%26oauth_nonce%3DN%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D7%26oauth_"
    "version%3D1.0";

TEST(OAuthRequestTest, BaseStringTakesQueryAndFormPairsAsTheyStand) {
    struct Case {
        const char* what;
        std::string method, url, body, expected;
    };
    const std::string part = kOAuthPart;
    // Query and form values enter the list still encoded, so "Hello%20there" is encoded once more
    // to "Hello%2520there". Entries sort as whole "name=value" strings: "a-=1" precedes "a=2"
    // because '-' sorts below '=', and "zz=1" follows every oauth_ entry.
    const Case cases[] = {
        {"query pairs sort among the oauth entries", "GET",
         "https://api.example/1/t.json?count=5&include_entities=true", "",
         "GET&https%3A%2F%2Fapi.example%2F1%2Ft.json&count%3D5%26include_entities%3Dtrue%26" + part},
        {"form pairs join unchanged", "POST", "https://api.example/1/u.json", "status=Hello%20there",
         "POST&https%3A%2F%2Fapi.example%2F1%2Fu.json&" + part + "%26status%3DHello%2520there"},
        {"binary multipart bodies add nothing", "POST", "https://api.example/1/u.json", "--b\r\n\xFF\xD8\xFF\r\n--b--",
         "POST&https%3A%2F%2Fapi.example%2F1%2Fu.json&" + part},
        {"a body naming multipart/form-data adds nothing", "POST", "https://api.example/1/u.json",
         "x=multipart/form-data", "POST&https%3A%2F%2Fapi.example%2F1%2Fu.json&" + part},
        {"a GET body adds nothing", "GET", "https://api.example/1/u.json", "z=1",
         "GET&https%3A%2F%2Fapi.example%2F1%2Fu.json&" + part},
        {"the base URI leaves its query to the list", "GET", "https://api.example/p?a=1", "",
         "GET&https%3A%2F%2Fapi.example%2Fp&a%3D1%26" + part},
        {"an empty query adds nothing", "GET", "https://api.example/p?", "",
         "GET&https%3A%2F%2Fapi.example%2Fp&" + part},
        {"names stay unencoded, whole entries sort", "GET", "https://api.example/p?zz=1&a-=1&a=2", "",
         "GET&https%3A%2F%2Fapi.example%2Fp&a-%3D1%26a%3D2%26" + part + "%26zz%3D1"},
        {"scheme and host keep their case and port", "GET", "HTTP://API.example:80/p", "",
         "GET&HTTP%3A%2F%2FAPI.example%3A80%2Fp&" + part},
    };
    for (const auto& c : cases) {
        // Consumer "C"/"S", no token, time 7 and nonce "N" are the inputs kOAuthPart was made
        // from, so every expected string contains it.
        const Signed s{c.method, c.url, c.body, {"C", "S"}, std::nullopt, 7, "N", {}};
        EXPECT_EQ(s.request().signatureBaseString(), c.expected) << c.what;
    }
}

TEST(OAuthRequestTest, OAuthValuesAreEncodedInTheBaseString) {
    const Signed s{"POST",       "https://h/oauth/request_token",
                   "",           {"C", "S"},
                   std::nullopt, 7,
                   "N",          {{"oauth_callback", "ruzorezev://successful/"}}};
    // The callback is encoded once as a pair value and again with the whole list, so ':' becomes
    // "%3A" and then "%253A".
    EXPECT_EQ(s.request().signatureBaseString(),
              "POST&https%3A%2F%2Fh%2Foauth%2Frequest_token&oauth_callback%3Druzorezev%253A%252F%252Fsuccessful%252F%"
              "26" +
                  std::string(kOAuthPart));
}

// The three requests of RFC 5849 section 1.2 (which sign without oauth_version) and Twitter's own.
TEST(OAuthRequestTest, SignsThePublishedExamples) {
    const KTOAuthConsumer printer{"dpf43f3p2l4k3l03", "kd94hf93k423kf44"};
    const KTOAuthConsumer twitterDocs{"xvz1evFS4wEEPTGEFPHBog", "kAcSOqF21Fu85e7zjz7ZN2U4ZRhfV3WpwPAoE3Z7kBw"};
    const struct {
        const char* what;
        Signed request;
        const char* signature;
    } cases[] = {
        {"RFC 5849 temporary credentials",
         {"POST",
          "https://photos.example.net/initiate",
          "",
          printer,
          std::nullopt,
          137131200,
          "wIjqoS",
          {{"oauth_version", ""}, {"oauth_callback", "http://printer.example.com/ready"}}},
         "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
        {"RFC 5849 token credentials",
         {"POST",
          "https://photos.example.net/token",
          "",
          printer,
          KTOAuthToken{"hh8y41x9cueuliin", "hdro6908p8h5va26"},
          137131201,
          "walatlh",
          {{"oauth_version", ""}, {"oauth_verifier", "hfdp7dh39dks9884"}}},
         // The RFC's printed value ends "8tU="; its errata give this one, which the inputs produce.
         "gKgrFCywp7rO0OXSjdot/IHF7IU="},
        {"RFC 5849 protected resource",
         {"GET",
          "http://photos.example.net/photos?file=vacation.jpg&size=original",
          "",
          printer,
          KTOAuthToken{"nnpp935s01sl7vtp", "pfsferu6ol9j7j98"},
          137131202,
          "chapoH",
          {{"oauth_version", ""}}},
         "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
        {"Twitter's authorizing-a-request example",
         {"POST",
          "https://api.twitter.com/1.1/statuses/update.json?include_entities=true",
          "status=Hello%20Ladies%20%2B%20Gentlemen%2C%20a%20signed%20OAuth%20request%21",
          twitterDocs,
          KTOAuthToken{"379629081-TrCcUDmFiGpMDrEGElAFRpVFFO2IwXVlP3tqZFKd",
                       "LswwdoUaIvS8ltyTt5jkRh4J50vUPVVHtR2YPi5kE"},
          1318622958,
          "kYjzVBB8Y0ZFabxSWbWovY3uYSQ2pTgmZeNu2VS4cg",
          {}},
         "hCtSmYh+iHYCEqBWrE7C7hYmtUk="},
    };
    // Signatures are compared as plain base64, before any encoding for the header.
    for (const auto& c : cases) EXPECT_EQ(signatureOf(c.request.request()), c.signature) << c.what;
}

TEST(OAuthRequestTest, HeaderListsSortedEncodedEntriesWithTheSignatureLast) {
    KTOAuthRequest request =
        Signed{"GET", "https://h/p?b=1", "", {"C", "S"}, KTOAuthToken{"T", "X"}, 7, "N", {{"oauth_callback", "a b"}}}
            .request();
    // prepare writes the Authorization header, with entries sorted by name and values encoded, so
    // "a b" appears as "a%20b".
    request.prepare();
    // A base64 signature may hold '+', '/' or '=', so the header carries it encoded.
    const std::string signature = urlEncodedString(signatureOf(request));
    EXPECT_EQ(request.valueForHTTPHeaderField("Authorization"),
              "OAuth oauth_callback=\"a%20b\", oauth_consumer_key=\"C\", oauth_nonce=\"N\", "
              "oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"7\", oauth_token=\"T\", "
              "oauth_version=\"1.0\", oauth_signature=\"" +
                  signature + "\"");
    // Preparing again keeps the moment, so the header does not change.
    const std::string first = request.valueForHTTPHeaderField("Authorization");
    request.prepare();
    EXPECT_EQ(request.valueForHTTPHeaderField("Authorization"), first);
}

TEST(OAuthTokenTest, RoundTripsThroughTheUserDefaults) {
    test::TemporaryDirectory folder;
    const auto file = folder.path() / "defaults.sqlite";
    {
        // Opened in an inner scope so the store is closed before the file is reopened, which shows
        // the token survived on disk.
        auto defaults = UserDefaults::open(file).value();
        KTOAuthToken{"key \xC3\xA9", "secret&="}.storeWithKey("com.example.token", *defaults);
        // A key never written, a plain string, and data lacking a secret all read back as nullopt
        // rather than as a partial token.
        EXPECT_EQ(KTOAuthToken::initFromStorageWithKey("com.example.other", *defaults), std::nullopt);
        defaults->setString("com.example.text", "not a token");
        defaults->setData("com.example.data", bytes("{\"key\":\"k\"}"));
        EXPECT_EQ(KTOAuthToken::initFromStorageWithKey("com.example.text", *defaults), std::nullopt);
        EXPECT_EQ(KTOAuthToken::initFromStorageWithKey("com.example.data", *defaults), std::nullopt);
    }
    auto reopened = UserDefaults::open(file).value();
    // The UTF-8 key and the "&=" in the secret come back unchanged.
    EXPECT_EQ(KTOAuthToken::initFromStorageWithKey("com.example.token", *reopened),
              (KTOAuthToken{"key \xC3\xA9", "secret&="}));
}

}  // namespace
}  // namespace mugzap
