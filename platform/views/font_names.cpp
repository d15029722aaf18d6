#include "platform/views/font_names.h"

namespace mugzap {

std::string fontFamilyFor(const std::string& fontName) {
    // The share screen's condensed headline face, until the real one is bundled.
    if (fontName == "HelveticaNeueLTStd-BdCn") return "DejaVu Sans Condensed Bold";
    if (fontName == kSystemFont) return "Sans";
    if (fontName == kBoldSystemFont) return "Sans Bold";
    return fontName;
}

}  // namespace mugzap
