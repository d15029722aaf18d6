#include "social/twitter/kt_oauth_encoding.h"

#include <glib.h>

#include <array>

#include "platform/crypto/crypto.h"

namespace mugzap {

namespace {

constexpr bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

ByteView bytesOf(std::string_view text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

// The digest is 20 bytes, so its Base64 never reaches a line break; the line
// length is the one signatures have always been written with.
constexpr std::size_t kSignatureLineLength = 72;

}  // namespace

std::string urlEncodedString(std::string_view text) {
    // Written in place into room for the worst case: this runs over every signed byte.
    static constexpr auto kUnreserved = [] {
        std::array<bool, 256> table{};
        for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = isUnreserved(static_cast<unsigned char>(c));
        return table;
    }();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded(text.size() * 3, '\0');
    char* out = encoded.data();
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (kUnreserved[c]) {
            *out++ = ch;
        } else {
            *out++ = '%';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 0x0F];
        }
    }
    encoded.resize(static_cast<std::size_t>(out - encoded.data()));
    return encoded;
}

std::optional<std::string> urlDecodedString(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!isUtf8(decoded)) return std::nullopt;
    return decoded;
}

std::string hmacSha1SignatureWithSecret(std::string_view text, std::string_view secret) {
    auto digest = hmac(DigestAlgorithm::sha1, bytesOf(secret), bytesOf(text));
    // HMAC-SHA1 over memory fails only when libcrypto itself is broken.
    if (!digest) return {};
    return base64Encode(digest.value(), kSignatureLineLength);
}

std::string urlStringWithoutQuery(std::string_view url) { return std::string(url.substr(0, url.find('?'))); }

bool isUtf8(std::string_view bytes) { return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr); }

}  // namespace mugzap
