#include "platform/views/font_names.h"

#include "platform/resources/fonts.h"

namespace mugzap {

std::string fontDescriptionFor(const std::string& fontName) {
    // The bundled bold condensed face.
    if (fontName == "HelveticaNeueLTStd-BdCn") return fontFamilyFor(fontName) + " Bold";
    if (fontName == kSystemFont) return "Sans";
    if (fontName == kBoldSystemFont) return "Sans Bold";
    // The maker's promotion screens name the faces of their phone; the desktop's sans stands in.
    if (fontName == "HelveticaNeue") return "Sans";
    if (fontName == "HelveticaNeue-Medium") return "Sans Medium";
    if (fontName == "HelveticaNeue-Bold") return "Sans Bold";
    return fontName;
}

}  // namespace mugzap
