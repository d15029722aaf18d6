#pragma once
// Parameters in URL queries, and values read back out of URLs.

#include <optional>
#include <string>
#include <string_view>

#include "social/graph/graph_value.h"

namespace mugzap {

// Every byte but A-Z a-z 0-9 - _ . ~ as %XX with upper-case hexadecimal digits.
std::string percentEncode(std::string_view bytes);
// Percent escapes replaced; nothing when an escape is malformed or the result is not UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// key=value pairs joined by "&": values percent-encoded (collections as their
// compact JSON text), keys as they are. Pictures have no query form and are left out.
std::string generateGETParameters(const GraphParameters& parameters);

// The value after the first occurrence of key (with "=" added when missing) up to
// the next "&", percent-decoded; nothing when the key does not occur or the value does not decode.
std::optional<std::string> getQueryValueWithKey(std::string_view text, std::string key);

// Whether the bytes are well-formed UTF-8.
bool isValidUTF8(std::string_view bytes);

}  // namespace mugzap
