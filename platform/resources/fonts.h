#pragma once
// The fonts the application ships: made known to the process's font lookups
// (cairo, pango, GTK) and found by the names the artwork and screens use.

#include <optional>
#include <string>

#include "platform/runtime/error.h"

namespace mugzap {

// The name of the bold condensed face the screens' labels are set in.
inline constexpr const char* kBoldCondensedFontName = "HelveticaNeueLTStd-BdCn";

// Adds the bundled font files to the current font configuration; call before the
// first text is laid out. Safe to call again and from any thread; the first outcome stands.
std::optional<Error> registerBundledFonts();

// The family to ask for a font named by its PostScript name: the bundled family that
// stands in for it, or the name itself when nothing is bundled for it.
std::string fontFamilyFor(const std::string& name);

}  // namespace mugzap
