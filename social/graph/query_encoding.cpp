/*
 * Percent-encodes query values and reads values back out of URL text. Encoding escapes every byte
 * outside the unreserved set, and decoding refuses malformed escapes and any result that is not
 * well-formed UTF-8. Key lookup is a plain substring search whose value goes through that
 * decoding.
 */
#include "social/graph/query_encoding.h"

#include <cstdint>

namespace mugzap {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Pictures give empty text, though generateGETParameters drops them before asking.
std::string queryText(const GraphParameterValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* json = std::get_if<nlohmann::json>(&value))
        return json->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return {};
}

}  // namespace

std::string percentEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes per input byte is the most an escape can take.
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // A space (0x20) becomes "%20": the byte is split into its high and low four bits.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, point = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, point = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, point = c & 0x07u;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must be below the size. A
        // lone 0xC3 at the end has i 0, extra 1 and size 1, and is refused.
        if (i + extra >= bytes.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and points beyond Unicode are not UTF-8.
        static constexpr std::uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below 0x80, and is refused as overlong; ED A0 80 decodes to 0xD800,
        // a surrogate, and is refused too.
        if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two more characters, so "%4" at the end is refused. A "+" is not read as
        // a space here and stays "+".
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (!isValidUTF8(out)) return std::nullopt;
    return out;
}

std::string generateGETParameters(const GraphParameters& parameters) {
    std::string query;
    for (const auto& [key, value] : parameters) {
        if (std::holds_alternative<Image>(value) || std::holds_alternative<JPEGData>(value)) continue;
        // Keys are not encoded; an empty map gives an empty string.
        if (!query.empty()) query += '&';
        query += key;
        query += '=';
        query += percentEncode(queryText(value));
    }
    return query;
}

std::optional<std::string> getQueryValueWithKey(std::string_view text, std::string key) {
    // "error" and "error=" look up the same key.
    if (key.empty() || key.back() != '=') key += '=';
    const auto at = text.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const auto start = at + key.size();
    const auto end = text.find('&', start);
    // The value runs to the next "&" or to the end; "key=&" gives an empty value, not nothing.
    return percentDecode(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace mugzap
