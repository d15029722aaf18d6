/*
 * Checks that registerBundledFonts makes the bundled bold condensed font reachable both through
 * fontconfig matching and through Pango's cairo font map. The font is looked up under the family
 * name that fontFamilyFor gives for kBoldCondensedFontName. A last test checks that fontFamilyFor
 * leaves other names unchanged.
 */
#include "platform/resources/fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <memory>
#include <string>

// Fontconfig holds its patterns and character sets through offset-encoded pointers,
// which the leak checker cannot follow: what it keeps for the process looks lost.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace mugzap {
namespace {

// MUGZAP_ASSETS is supplied by the build; the path is compared by file identity below.
const std::filesystem::path kBundledBoldCondensed =
    std::filesystem::path(MUGZAP_ASSETS) / "fonts/RobotoCondensed-Bold.ttf";

// Lets unique_ptr release fontconfig patterns with FcPatternDestroy, including when a failed
// assertion returns early.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

class BundledFonts : public ::testing::Test {
protected:
    // Registration reports success as nullopt, and every test in this fixture depends on it having
    // run.
    void SetUp() override { ASSERT_EQ(registerBundledFonts(), std::nullopt); }
};

TEST_F(BundledFonts, FontconfigMatchesTheBoldCondensedNameToTheBundledFile) {
    Pattern wanted(FcPatternCreate());
    const std::string family = fontFamilyFor(kBoldCondensedFontName);
    FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(wanted.get(), FC_WEIGHT, FC_WEIGHT_BOLD);
    // Config and default substitution fill in the pattern before FcFontMatch, the order fontconfig
    // expects for matching.
    FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
    ASSERT_TRUE(match);
    FcChar8* file = nullptr;
    ASSERT_EQ(FcPatternGetString(match.get(), FC_FILE, 0, &file), FcResultMatch);
    // equivalent compares the files themselves, so a different spelling of the same path still
    // passes.
    EXPECT_TRUE(std::filesystem::equivalent(reinterpret_cast<const char*>(file), kBundledBoldCondensed))
        << "matched " << file;
}

TEST_F(BundledFonts, PangoLaysTextOutInTheBundledFamily) {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(fonts);
    PangoFontDescription* wanted = pango_font_description_new();
    const std::string family = fontFamilyFor(kBoldCondensedFontName);
    pango_font_description_set_family(wanted, family.c_str());
    pango_font_description_set_weight(wanted, PANGO_WEIGHT_BOLD);
    pango_font_description_set_size(wanted, 40 * PANGO_SCALE);
    // Loading resolves the description to an actual font, whose own description is then read back
    // and checked.
    PangoFont* font = pango_font_map_load_font(fonts, context, wanted);
    ASSERT_NE(font, nullptr);
    PangoFontDescription* loaded = pango_font_describe(font);
    EXPECT_STREQ(pango_font_description_get_family(loaded), "Roboto Condensed");
    EXPECT_EQ(pango_font_description_get_weight(loaded), PANGO_WEIGHT_BOLD);
    pango_font_description_free(loaded);
    g_object_unref(font);
    pango_font_description_free(wanted);
    g_object_unref(context);
}

TEST(FontFamilyFor, NamesWithoutABundledFontStayAsTheyAre) {
    // None of these names, the empty one included, has a bundled font, and each comes back
    // unchanged.
    for (const char* name : {"HelveticaNeue-Medium", "Sans", ""}) EXPECT_EQ(fontFamilyFor(name), name);
}

}  // namespace
}  // namespace mugzap
