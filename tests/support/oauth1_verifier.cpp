/*
 * Checks OAuth 1.0a requests from the server's side. parseOAuthAuthorization turns the header into
 * decoded parameters, and decodeFormPairs does the same for query or form text. rfc5849BaseString
 * encodes those pairs again, sorts them and joins them with the method and URI. rfc5849Signature
 * signs that string with HMAC-SHA1 under the two encoded secrets. The two anonymous helpers are
 * the only encoding and decoding here, so the base string and the key follow one rule.
 */
#include "tests/support/oauth1_verifier.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cctype>

namespace mugzap::test {

namespace {

// Section 3.6.
std::string percentEncode(const std::string& text) {
    std::string out;
    // Only letters, digits and "-._~" pass unchanged. Every other byte becomes %XX with upper-case
    // hex, one escape per byte, so a space gives "%20" and a two-byte UTF-8 character gives two
    // escapes.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// plusIsSpace is true for form text, where "+" stands for a space, and false for header values,
// which keep it. A "%" without two hex digits after it is copied as it is.
std::string percentDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::optional<std::map<std::string, std::string>> parseOAuthAuthorization(const std::string& header) {
    // The scheme must open the header exactly, with its one space; reading starts at 6, just past
    // "OAuth ".
    if (header.rfind("OAuth ", 0) != 0) return std::nullopt;
    std::map<std::string, std::string> parameters;
    std::size_t at = 6;
    while (at < header.size()) {
        while (at < header.size() && (header[at] == ' ' || header[at] == ',')) ++at;
        const auto equals = header.find('=', at);
        // A name without a quoted value stops reading. The parameters are kept only when the
        // header ran out after its separators, as with a trailing ", ". Anything else refuses the
        // whole header.
        if (equals == std::string::npos || equals + 1 >= header.size() || header[equals + 1] != '"')
            return at >= header.size() ? std::optional(parameters) : std::nullopt;
        const auto close = header.find('"', equals + 2);
        if (close == std::string::npos) return std::nullopt;
        const std::string name = header.substr(at, equals - at);
        // A repeated name keeps its last value.
        if (name != "realm") parameters[name] = percentDecode(header.substr(equals + 2, close - equals - 2), false);
        at = close + 1;
    }
    return parameters;
}

OAuthPairs decodeFormPairs(const std::string& text) {
    OAuthPairs pairs;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('&', start);
        if (end == std::string::npos) end = text.size();
        const std::string piece = text.substr(start, end - start);
        if (!piece.empty()) {
            const auto equals = piece.find('=');
            pairs.emplace_back(percentDecode(piece.substr(0, equals), true),
                               equals == std::string::npos ? "" : percentDecode(piece.substr(equals + 1), true));
        }
        start = end + 1;
    }
    return pairs;
}

std::string rfc5849BaseString(const std::string& method, const std::string& baseUri, OAuthPairs parameters) {
    for (auto& [name, value] : parameters) {
        name = percentEncode(name);
        value = percentEncode(value);
    }
    // Sorts the encoded strings by byte order: by name, then by value when a name repeats.
    std::sort(parameters.begin(), parameters.end());
    std::string normalized;
    for (const auto& [name, value] : parameters) {
        if (!normalized.empty()) normalized += '&';
        normalized += name + "=" + value;
    }
    return method + "&" + percentEncode(baseUri) + "&" + percentEncode(normalized);
}

std::string rfc5849Signature(const std::string& baseString, const std::string& clientSecret,
                             const std::string& tokenSecret) {
    // The key is always "client&token". An empty token secret leaves a key that ends with "&".
    const std::string key = percentEncode(clientSecret) + "&" + percentEncode(tokenSecret);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(baseString.data()), baseString.size(), digest, &length);
    unsigned char text[64] = {};
    // A 20-byte SHA-1 digest becomes 28 Base64 characters. The count returned leaves out the
    // terminating NUL.
    const int written = EVP_EncodeBlock(text, digest, static_cast<int>(length));
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(written));
}

}  // namespace mugzap::test
