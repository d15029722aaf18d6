/*
 * Checks that the strict multipart reader accepts the exact shape of body the client writes and
 * gives a non-empty error for anything else. A good body has an empty leading part, then one part
 * per parameter, then a closing boundary followed by CRLF. Each bad body below differs from the
 * good one in a single place.
 */
#include <gtest/gtest.h>

#include "tests/support/strict_multipart.h"

namespace mugzap::test {
namespace {

TEST(StrictMultipart, RefusesWhatTheClientNeverSends) {
    const std::string b = "B0UNDARY";
    const std::string good = "--" + b + "\r\n\r\n--" + b +
                             "\r\nContent-Disposition: multipart/form-data; name=\"message\"\r\n\r\nhi\r\n--" + b +
                             "\r\nContent-Disposition: multipart/form-data; name=\"file\"; filename=\"image.jpg\"\r\n"
                             "Content-Length: 3\r\nContent-Type: image/jpeg\r\n\r\nJPG\r\n--" +
                             b + "--\r\n";
    auto reading = readStrictMultipart(good, b);
    ASSERT_EQ(reading.error, "");
    // The empty leading part is not counted, so a body with two named parts gives two parts.
    ASSERT_EQ(reading.parts.size(), 2u);
    EXPECT_EQ(reading.find("message")->content, "hi");
    EXPECT_EQ(reading.find("file")->content, "JPG");
    EXPECT_EQ(readStrictMultipart("--" + b + "\r\n\r\n--" + b + "--\r\n", b).error, "");

    // Replaces only the first match, which keeps each bad body one edit away from the good one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string body = good;
        body.replace(body.find(from), from.size(), to);
        return body;
    };
    // In order: a disposition without the multipart/ prefix, a Content-Length one byte too long, a
    // leading part that has a header, a closing boundary without its final CRLF, and a file part
    // with no Content-Type.
    const std::string bad[] = {
        replaced("multipart/form-data; name=\"message\"", "form-data; name=\"message\""),
        replaced("Content-Length: 3", "Content-Length: 4"),
        replaced("--" + b + "\r\n\r\n--",
                 "--" + b + "\r\nContent-Disposition: multipart/form-data; name=\"x\"\r\n\r\n--"),
        good.substr(0, good.size() - 2),
        replaced("Content-Type: image/jpeg\r\n", ""),
    };
    for (const auto& body : bad) EXPECT_NE(readStrictMultipart(body, b).error, "") << body.substr(0, 80);
}

}  // namespace
}  // namespace mugzap::test
