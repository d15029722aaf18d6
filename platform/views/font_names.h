#pragma once
// The application's fonts by the names the artwork and screens use. Each name
// maps to a font description that the text layout (pango) understands.

#include <string>

namespace mugzap {

inline constexpr const char* kSystemFont = "System";
inline constexpr const char* kBoldSystemFont = "System-Bold";

// A pango font description (family and style, no size) for the font name;
// names it does not know are taken as descriptions themselves.
std::string fontDescriptionFor(const std::string& fontName);

}  // namespace mugzap
