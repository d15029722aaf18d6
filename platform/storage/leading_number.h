#pragma once
// Reading a number from the start of a text the way the platform's text
// values do: spaces and tabs skipped, an optional sign, the longest decimal
// number that follows; the rest of the text is ignored. No number reads as 0,
// and integers past the type's range saturate at its limits.

#include <cstdint>
#include <string_view>

namespace mugzap {

std::int32_t leadingInt32(std::string_view text);
std::int64_t leadingInt64(std::string_view text);
// Plain or exponent notation; hexadecimal, "inf" and "nan" read as 0.
double leadingDouble(std::string_view text);
// A stored yes/no text: "YES", "true", "1" or "ok" in any case, spaces and tabs around ignored, is yes.
bool isYesText(std::string_view text);

}  // namespace mugzap
