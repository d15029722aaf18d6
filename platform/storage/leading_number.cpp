/*
 * Reads a number from the front of a text with std::from_chars, after numberStart drops leading
 * spaces, tabs and a plus sign, which from_chars does not accept; isYesText instead compares the
 * trimmed text with four fixed words in any case.
 */
#include <strings.h>

#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include "platform/storage/leading_number.h"

namespace mugzap {

namespace {

// The text from its first character that is not a space or tab, without a plus sign.
std::string_view numberStart(std::string_view text) {
    // An empty or all-blank text gives an empty view, which every reader turns into 0 or false.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    if (text.starts_with('+')) text.remove_prefix(1);
    return text;
}

template <typename Integer>
Integer leadingInteger(std::string_view text) {
    text = numberStart(text);
    Integer value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Saturates by sign: "99999999999" read as int32 gives its maximum, "-99999999999" its
    // minimum.
    if (error == std::errc::result_out_of_range)
        return text.starts_with('-') ? std::numeric_limits<Integer>::min() : std::numeric_limits<Integer>::max();
    // No digits at all, as in "abc", is an error and reads as 0; "  +12px" reads 12.
    return error == std::errc() ? value : 0;
}

}  // namespace

std::int32_t leadingInt32(std::string_view text) { return leadingInteger<std::int32_t>(text); }
std::int64_t leadingInt64(std::string_view text) { return leadingInteger<std::int64_t>(text); }

double leadingDouble(std::string_view text) {
    text = numberStart(text);
    // from_chars also reads "inf" and "nan"; a number starts with a digit or a point.
    const std::size_t first = text.starts_with('-') ? 1 : 0;
    // A lone "-" or a text like "-x" stops here; "-.5" goes on and reads -0.5.
    if (first >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[first])) || text[first] == '.'))
        return 0;
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    return error == std::errc() ? value : 0;
}

bool isYesText(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const std::string value(text.substr(first, text.find_last_not_of(" \t") - first + 1));
    for (const char* yes : {"YES", "true", "1", "ok"})
        if (::strcasecmp(value.c_str(), yes) == 0) return true;
    return false;
}

}  // namespace mugzap
