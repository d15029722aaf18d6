/*
 * Registers the one bundled bold condensed font with fontconfig's current configuration, and maps
 * the PostScript name the screens use to that font's family. registerBundledFonts keeps
 * initialisation and registration in a function-local static, so every caller gets the first
 * outcome. fontFamilyFor is a plain name comparison that does not depend on registration.
 */
#include "platform/resources/fonts.h"

#include <fontconfig/fontconfig.h>

#include "platform/resources/resources.h"

namespace mugzap {

namespace {

constexpr const char* kFontsDomain = "mugzap.fonts";

// Roboto Condensed Bold (Apache License 2.0): a freely licensed bold condensed sans.
constexpr const char* kBoldCondensedFile = "fonts/RobotoCondensed-Bold";
constexpr const char* kBoldCondensedFamily = "Roboto Condensed";

std::optional<Error> addFontFile(const char* resource) {
    const std::filesystem::path file = pathForResource(resource, "ttf");
    // Code 1 means the resource file is absent and code 2 means fontconfig refused it; code 3 in
    // registerBundledFonts means initialisation failed.
    if (file.empty()) return Error{kFontsDomain, 1, std::string("The font ") + resource + ".ttf is missing"};
    FcConfig* config = FcConfigGetCurrent();
    const auto* name = reinterpret_cast<const FcChar8*>(file.c_str());
    if (!config || !FcConfigAppFontAddFile(config, name))
        return Error{kFontsDomain, 2, "Fontconfig could not add the font " + file.string()};
    return std::nullopt;
}

}  // namespace

std::optional<Error> registerBundledFonts() {
    // Once per process: later calls report how the first one went.
    static const std::optional<Error> outcome = []() -> std::optional<Error> {
        if (!FcInit()) return Error{kFontsDomain, 3, "Fontconfig could not be initialised"};
        return addFontFile(kBoldCondensedFile);
    }();
    return outcome;
}

std::string fontFamilyFor(const std::string& name) {
    if (name == kBoldCondensedFontName) return kBoldCondensedFamily;
    return name;
}

}  // namespace mugzap
