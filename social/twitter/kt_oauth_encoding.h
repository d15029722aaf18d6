#pragma once
// The percent-encoding, signature and URL helpers every signed Twitter request uses.

#include <optional>
#include <string>
#include <string_view>

namespace mugzap {

// UTF-8 bytes with everything but ASCII letters, digits and "-._~" written as
// "%" and two upper-case hex digits: the encoding OAuth 1.0a signs.
std::string urlEncodedString(std::string_view text);

// Percent escapes turned back into bytes ("+" stays "+"); nothing when an escape
// is malformed or the bytes are not UTF-8.
std::optional<std::string> urlDecodedString(std::string_view text);

// HMAC-SHA1 of text under secret (both as UTF-8 bytes), in Base64: 28 characters.
std::string hmacSha1SignatureWithSecret(std::string_view text, std::string_view secret);

// The URL text up to, not including, the first "?"; all of it when there is none.
std::string urlStringWithoutQuery(std::string_view url);

// Whether bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

}  // namespace mugzap
