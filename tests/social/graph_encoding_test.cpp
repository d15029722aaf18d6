/*
 * Tests for how Graph requests are encoded: percent-encoding of query values, finding values in
 * callback URLs, multipart bodies compared byte for byte, GET, POST and batch URL requests, and
 * editing a request's parameters. Everything is built in memory from fixed inputs. The expected
 * texts are written out in full, so any change in separators, header order or escaping makes a
 * test fail.
 */
#include <gtest/gtest.h>

#include "platform/graphics/image_codec.h"
#include "social/common/multipart_boundary.h"
#include "social/graph/graph_errors.h"
#include "social/graph/graph_url_request.h"
#include "social/graph/multipart_body.h"
#include "social/graph/query_encoding.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

// Copies the bytes into a string so bodies can be compared with EXPECT_EQ and a failure shows
// readable text.
std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Only letters, digits and - _ . ~ stay as they are; every other character is escaped, including /
// ? % and #. Non-ASCII text is escaped byte by byte as UTF-8, so é becomes %C3%A9. An array is
// written as JSON text and then escaped. Pairs are joined with &, and no parameters give an empty
// string with no separator.
TEST(GraphQueryEncoding, ValuesArePercentEncodedKeysAreNot) {
    struct Case {
        GraphParameters parameters;
        std::string expected;
    };
    const Case cases[] = {
        {{{"q", std::string("a b&c")}}, "q=a%20b%26c"},
        {{{"ids", nlohmann::json::array({"x"})}}, "ids=%5B%22x%22%5D"},
        {{{"r", std::string("!*'();:@&=+$,/?%#[]")}}, "r=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {{{"u", std::string("-_.~aZ9é")}}, "u=-_.~aZ9%C3%A9"},
        {{{"a", std::string("1")}, {"b", std::string("2")}}, "a=1&b=2"},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(generateGETParameters(c.parameters), c.expected);
}

// The key may be given with or without its "=", and is found after either # or ?. The value runs
// up to the next & and is percent-decoded. An empty value is "" and a missing key is nullopt. Bad,
// cut-short or non-UTF-8 escapes also give nullopt rather than the raw text.
TEST(GraphQueryEncoding, QueryValuesAreFoundAnywhereAndDecoded) {
    struct Case {
        std::string text, key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"fb1://authorize#access_token=AB%20C&expires_in=0", "access_token", "AB C"},
        {"fb1://authorize#access_token=ABC", "access_token=", "ABC"},
        {"x?expires_in=3600", "expires_in", "3600"},
        {"x?a=1", "b", std::nullopt},
        {"x?a=", "a", ""},
        // A plain substring search: the key may sit inside a longer one.
        {"x?my_token=7&token=8", "token", "7"},
        {"x?a=%E9", "a", std::nullopt},  // not UTF-8
        {"x?a=%G1", "a", std::nullopt},  // not an escape
        {"x?a=%4", "a", std::nullopt},   // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(getQueryValueWithKey(c.text, c.key), c.expected) << c.text;
}

// The body starts with an empty part between two boundary lines. A picture becomes a JPEG part at
// kGraphJPEGQuality, named image.jpg, with its Content-Length and Content-Type. Strings go in raw,
// so "Hé" is not escaped, and arrays go in as compact JSON. The last boundary ends in "--".
TEST(GraphMultipartBody, EveryPartByteForByte) {
    const Image picture(test::distinctPixels(8, 6));
    auto jpeg = jpegRepresentation(picture, kGraphJPEGQuality);
    ASSERT_TRUE(jpeg);
    const std::string b(kMultipartBoundary);
    GraphParameters parameters{{"access_token", std::string("T")},
                               {"file", picture},
                               {"format", std::string("json")},
                               {"message", std::string("Hé")},
                               {"tags", nlohmann::json::array({1, "x"})}};
    auto body = generatePOSTBodyWithBoundary(parameters, b);
    ASSERT_TRUE(body);
    const std::string expected =
        "--" + b + "\r\n" + "\r\n--" + b + "\r\n" +
        "Content-Disposition: multipart/form-data; name=\"access_token\"\r\n\r\nT" + "\r\n--" + b + "\r\n" +
        "Content-Disposition: multipart/form-data; name=\"file\"; filename=\"image.jpg\"\r\n" +
        "Content-Length: " + std::to_string(jpeg.value().size()) + "\r\n" + "Content-Type: image/jpeg\r\n\r\n" +
        text(jpeg.value()) + "\r\n--" + b + "\r\n" +
        "Content-Disposition: multipart/form-data; name=\"format\"\r\n\r\njson" + "\r\n--" + b + "\r\n" +
        "Content-Disposition: multipart/form-data; name=\"message\"\r\n\r\nHé" + "\r\n--" + b + "\r\n" +
        "Content-Disposition: multipart/form-data; name=\"tags\"\r\n\r\n[1,\"x\"]" + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(text(body.value()), expected);
    // With no parameters, only the empty leading part and the closing boundary remain.
    EXPECT_EQ(text(generatePOSTBodyWithBoundary({}, b).value()), "--" + b + "\r\n\r\n--" + b + "--\r\n");
    // JPEG bytes given as they are make the same part as the picture they encode.
    parameters["file"] = JPEGData{std::make_shared<const std::vector<std::uint8_t>>(jpeg.value())};
    EXPECT_EQ(text(generatePOSTBodyWithBoundary(parameters, b).value()), expected);
    // A default JPEGData holds no bytes, and the whole body is refused rather than written with an
    // empty file part.
    parameters["file"] = JPEGData{};
    EXPECT_FALSE(generatePOSTBodyWithBoundary(parameters, b));
}

// A value that contains the boundary fails with kKTFacebookErrorBoundaryInPart, because its text
// would split the part in two.
TEST(GraphMultipartBody, APartHoldingTheBoundaryIsRefused) {
    auto body = generatePOSTBodyWithBoundary({{"m", "x" + std::string(kMultipartBoundary)}}, kMultipartBoundary);
    ASSERT_FALSE(body);
    EXPECT_EQ(body.error().code, kKTFacebookErrorBoundaryInPart);
}

// All leading slashes are dropped before the path is joined to the base. access_token is added
// only when a token exists and authenticate is on, while format=json is always added. A path that
// already has a query gets & rather than a second ?. Every GET has an empty body, the Graph
// timeout and no local cache.
TEST(GraphURLRequest, GetPathsLoseTheirLeadingSlashesAndJoinTheirOwnQuery) {
    struct Case {
        std::string path;
        std::optional<std::string> token;
        bool authenticate;
        std::string expected;
    };
    const Case cases[] = {
        {"///me/albums", "TOK", true, "http://g/me/albums?access_token=TOK&format=json"},
        {"///me/albums", std::nullopt, true, "http://g/me/albums?format=json"},
        {"/me/albums", "TOK", false, "http://g/me/albums?format=json"},
        {"/me?fields=id", std::nullopt, true, "http://g/me?fields=id&format=json"},
    };
    for (const Case& c : cases) {
        KTFacebookRequest request(c.path);
        request.setAuthenticate(c.authenticate);
        auto http = graphURLRequest(request, "http://g/", c.token);
        ASSERT_TRUE(http);
        EXPECT_EQ(http.value().url, c.expected);
        EXPECT_EQ(http.value().httpMethod, "GET");
        EXPECT_TRUE(http.value().httpBody.empty());
        EXPECT_EQ(http.value().timeoutInterval, kGraphRequestTimeout);
        EXPECT_EQ(http.value().cachePolicy, URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    }
}

// The POST URL has no query. The token and the parameters travel as multipart parts, and the
// Content-Type header names the same boundary that the body uses.
TEST(GraphURLRequest, PostsCarryAMultipartBody) {
    auto request = KTFacebookRequest::requestWithGraphPath("/me/photos");
    request.setHttpMethod("POST");
    request.addParameter("message", std::string("hi"));
    auto http = graphURLRequest(request, "http://g/", "TOK");
    ASSERT_TRUE(http);
    EXPECT_EQ(http.value().url, "http://g/me/photos");
    EXPECT_EQ(http.value().valueForHTTPHeaderField("Content-Type"),
              "multipart/form-data; boundary=" + std::string(kMultipartBoundary));
    const std::string body = text(http.value().httpBody);
    EXPECT_NE(body.find("name=\"access_token\"\r\n\r\nTOK\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"message\"\r\n\r\nhi\r\n"), std::string::npos);
}

// A GET item puts its parameters after the path's own query in relative_url. name and
// omit_response_on_success appear only once they are set, as the plain "/me" item shows. A POST
// item carries its parameters as an encoded body. The batch is posted to the base URL as a "batch"
// part, and with no token no access_token appears anywhere.
TEST(GraphURLRequest, BatchItems) {
    auto get = KTFacebookRequest::requestWithGraphPath("//me/photos?fields=id");
    get.addParameter("limit", std::string("27"));
    get.setName("photos");
    get.setOmitResponseOnSuccess(false);
    EXPECT_EQ(batchItem(get), (nlohmann::json{{"method", "GET"},
                                              {"name", "photos"},
                                              {"omit_response_on_success", false},
                                              {"relative_url", "me/photos?fields=id&limit=27"}}));
    auto post = KTFacebookRequest::requestWithOpenGraphNamespace("mugzap", "bomb");
    post.addParameter("message", std::string("a b"));
    EXPECT_EQ(batchItem(post),
              (nlohmann::json{{"method", "POST"}, {"relative_url", "me/mugzap:bomb"}, {"body", "message=a%20b"}}));
    EXPECT_EQ(batchItem(KTFacebookRequest("/me")), (nlohmann::json{{"method", "GET"}, {"relative_url", "me"}}));
    EXPECT_EQ(KTFacebookRequest::requestForOpenGraphAction(KTFacebookRequest::OpenGraphAction::Like).graphPath(),
              "/me/og.likes");

    auto http = batchURLRequest({get, post}, "http://g/", std::nullopt);
    ASSERT_TRUE(http);
    EXPECT_EQ(http.value().url, "http://g/");
    EXPECT_EQ(http.value().httpMethod, "POST");
    const std::string body = text(http.value().httpBody);
    EXPECT_NE(body.find("name=\"batch\"\r\n\r\n[{"), std::string::npos);
    EXPECT_EQ(body.find("access_token"), std::string::npos);
}

// A new request is a GET with authenticate and omitResponseOnSuccess both on. Adding a key again
// replaces its value, adding nullopt removes the key, and removing the last key leaves the
// parameters empty.
TEST(KTFacebookRequest, ParametersAreSetReplacedAndRemoved) {
    KTFacebookRequest request("/me");
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_TRUE(request.authenticate());
    EXPECT_TRUE(request.omitResponseOnSuccess());
    request.addParameter("a", std::string("1"));
    request.addParameter("a", std::string("2"));
    request.addParameter("b", std::string("3"));
    request.addParameter("b", std::nullopt);
    EXPECT_EQ(generateGETParameters(request.parameters()), "a=2");
    request.removeParameter("a");
    EXPECT_TRUE(request.parameters().empty());
}

}  // namespace
}  // namespace mugzap
