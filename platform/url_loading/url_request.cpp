/*
 * Derives the announced body length and the bare media type from response headers.
 */
#include "platform/url_loading/url_request.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace mugzap {

std::int64_t HTTPURLResponse::expectedContentLength() const {
    const std::string text = valueForHTTPHeaderField("Content-Length");
    std::int64_t length = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    // Anything but a whole non-negative number gives -1: "12abc" fails the end check, "-5" the
    // sign check.
    return ec == std::errc() && end == text.data() + text.size() && length >= 0 ? length : -1;
}

std::string HTTPURLResponse::mimeType() const {
    std::string type = valueForHTTPHeaderField("Content-Type");
    type = type.substr(0, type.find(';'));
    // "Text/HTML; charset=utf-8" becomes "text/html".
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

}  // namespace mugzap
