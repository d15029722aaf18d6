/*
 * Checks the per-pixel colour filters by running each on a single pixel. It also checks how they
 * treat translucent pixels, that they leave their input alone, that large pictures give the same
 * bytes, how the generic applyFilter callback is called, and how the seeded noise filter behaves.
 * The table suite gives each filter an input colour and its expected output. The banded test
 * compares the Image filter with in_place::greyscale run over the raw words.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/filters/noise.h"
#include "imaging/filters/pixel_filters.h"
#include "tests/imaging/filters/filter_fixtures.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging::filters {
namespace {

// Stores the given value as-is in the premultiplied-first layout, so it is the premultiplied
// colour.
Image onePixel(Rgba p) {
    Bitmap b(1, 1, AlphaInfo::PremultipliedFirst);
    b.setPixel(0, 0, p);
    return Image(std::move(b));
}

// A case's test name, the filter under test, and its input and expected pixels.
struct PixelCase {
    std::string name;
    std::function<Image(const Image&)> filter;
    Rgba in, out;
};

class PixelFilters : public testing::TestWithParam<PixelCase> {};

TEST_P(PixelFilters, GiveTheirValues) {
    const PixelCase& c = GetParam();
    EXPECT_EQ(c.filter(onePixel(c.in)).bitmap().pixel(0, 0), c.out);
}

// Shorthand for an opaque pixel, where straight and premultiplied colours agree.
constexpr Rgba kOpaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b, 255}; }

// Cases without worked numbers: posterize with 0 levels acts like 1 level, 256 levels leave
// colours as they are, levels 0/128/255 changes nothing, contrast 0 sends every colour to 127, and
// brightness 1.5 takes 100 to 150 while 171 × 1.5 = 256.5 is limited to 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, PixelFilters,
    testing::Values(
        // 0.3 × 100 + 0.59 × 150 + 0.11 × 200 = 140.5
        PixelCase{"greyscale", greyscale, kOpaque(100, 150, 200), kOpaque(140, 140, 140)},
        // all from the old values: 0.393·100 + 0.769·150 + 0.189·200 = 192.45; 171.05; 133.4
        PixelCase{"sepia", sepia, kOpaque(100, 150, 200), kOpaque(192, 171, 133)},
        PixelCase{"sepia_limited", sepia, kOpaque(255, 255, 255), kOpaque(255, 255, 238)},
        PixelCase{"invert", invert, kOpaque(0, 100, 255), kOpaque(255, 155, 0)},
        PixelCase{"posterize_4", [](const Image& i) { return posterize(i, 4); }, kOpaque(200, 62, 63),
                  kOpaque(189, 0, 63)},
        PixelCase{"posterize_0_is_1", [](const Image& i) { return posterize(i, 0); }, kOpaque(200, 255, 3),
                  kOpaque(0, 255, 0)},
        PixelCase{"posterize_outside_domain", [](const Image& i) { return posterize(i, 256); }, kOpaque(200, 7, 3),
                  kOpaque(200, 7, 3)},
        // m = 150: 150 + 2 × (−50) = 50; 150; 250
        PixelCase{"saturate", [](const Image& i) { return saturate(i, 2); }, kOpaque(100, 150, 200),
                  kOpaque(50, 150, 250)},
        PixelCase{"brightness", [](const Image& i) { return brightness(i, 1.5); }, kOpaque(100, 171, 200),
                  kOpaque(150, 255, 255)},
        PixelCase{"gamma_0_5", [](const Image& i) { return gamma(i, 0.5); }, kOpaque(255, 100, 0), kOpaque(15, 10, 0)},
        PixelCase{"levels", [](const Image& i) { return levels(i, 0, 128, 255); }, kOpaque(64, 200, 255),
                  kOpaque(64, 200, 255)},
        PixelCase{"levels_black_point", [](const Image& i) { return levels(i, 50, 100, 200); }, kOpaque(49, 75, 150),
                  kOpaque(0, 64, 192)},
        PixelCase{"contrast_0", [](const Image& i) { return contrast(i, 0); }, kOpaque(0, 77, 255),
                  kOpaque(127, 127, 127)},
        // x = 0.5: 255 × 0.5 × ... c·x / ((0.4)(1/0.5 − 1.9) + 1) = 64 / 1.04
        PixelCase{"bias", [](const Image& i) { return bias(i, 0.5); }, kOpaque(128, 0, 255), kOpaque(61, 0, 255)},
        PixelCase{"adjust", [](const Image& i) { return adjust(i, 0.5, -1, 0); }, kOpaque(100, 100, 100),
                  kOpaque(150, 0, 100)},
        // colours kept; the stored pixel is premultiplied by the new alpha
        PixelCase{"opacity", [](const Image& i) { return opacity(i, 0.5); }, kOpaque(255, 0, 102),
                  Rgba{127, 0, 51, 127}}),
    [](const auto& param) { return param.param.name; });

TEST(PixelFilters, WorkOnStraightColoursOfTranslucentPixels) {
    // Premultiplied (100, 50, 0) at alpha 128 is straight (199, 100, 0).
    const Image out = invert(onePixel({100, 50, 0, 128}));
    // Inverting the straight colours gives (56, 155, 255). Premultiplied by 128/255 that is about
    // 28.1, 77.8 and 128, stored as 28, 78 and 128.
    EXPECT_EQ(out.bitmap().pixel(0, 0), (Rgba{28, 78, 128, 128}));
}

TEST(PixelFilters, LeaveTheirInputAlone) {
    const Image in(test::randomPixels(9, 5, 2));
    // A copy of the input bitmap, taken before filtering, for the comparison afterwards.
    const Bitmap before = in.bitmap();
    // The result is discarded; only the input is inspected.
    static_cast<void>(sepia(in));
    EXPECT_EQ(test::maxDifference(in.bitmap(), before), 0);
}

TEST(PixelFilters, LargeImagesGiveTheSameBytesInBands) {
    // An 800 x 700 picture, which by the test's name is handled in bands. The whole-image filter
    // must give the same bytes as one in_place::greyscale run over all the words.
    const Bitmap in = test::randomPixels(800, 700, 4);
    const Image whole = greyscale(Image(in));
    Bitmap expected = in;
    in_place::greyscale(expected.words());
    EXPECT_EQ(test::maxDifference(whole.bitmap(), expected), 0);
}

TEST(ApplyFilter, CallsOncePerPixelWithItsOffsetAndColourOrder) {
    Bitmap b(3, 2, AlphaInfo::PremultipliedFirst);
    b.setPixel(2, 1, {10, 20, 30, 255});
    // Context passed through applyFilter's void pointer: the offsets the callback saw and the four
    // bytes of the last pixel, copied before the callback writes.
    struct Seen {
        std::vector<std::size_t> offsets;
        std::uint8_t last[4];
    } seen;
    const Image out = applyFilter(
        Image(b),
        [](std::uint8_t* bytes, std::size_t offset, void* context) {
            auto* s = static_cast<Seen*>(context);
            s->offsets.push_back(offset);
            std::copy_n(bytes + offset, 4, s->last);
            // Together with the expectations below, writing byte 0 and byte 3 shows that byte 0 is
            // red and byte 3 is alpha in the order the callback sees.
            bytes[offset] = 99;
            bytes[offset + 3] = 255;
        },
        &seen);
    // The six pixels of a 3 x 2 picture are each visited once, in row order, at four-byte steps.
    EXPECT_EQ(seen.offsets, (std::vector<std::size_t>{0, 4, 8, 12, 16, 20}));
    // The last call is for pixel (2, 1), whose red and blue were 10 and 30 before the callback
    // wrote.
    EXPECT_EQ(seen.last[0], 10);
    EXPECT_EQ(seen.last[2], 30);
    EXPECT_EQ(out.bitmap().pixel(2, 1), (Rgba{99, 20, 30, 255}));
    // Pixel (0, 0) started all zero, and only its red and alpha were written.
    EXPECT_EQ(out.bitmap().pixel(0, 0), (Rgba{99, 0, 0, 255}));
}

TEST(Noise, SameSeedSamePictureAndNoAmountNoChange) {
    const Image in(test::randomPixels(24, 16, 8));
    // The same seed twice gives identical bytes, and a different seed gives at least one different
    // byte.
    EXPECT_EQ(test::maxDifference(noise(in, 0.5, 1).bitmap(), noise(in, 0.5, 1).bitmap()), 0);
    EXPECT_GT(test::maxDifference(noise(in, 0.5, 1).bitmap(), noise(in, 0.5, 2).bitmap()), 0);
    // An amount of 0 leaves every byte as it was.
    EXPECT_EQ(test::maxDifference(noise(in, 0, 3).bitmap(), in.bitmap()), 0);
}

TEST(Noise, ChangesAFlatPicture) {
    const Image out = noise(Image(test::solid(32, 32, {255, 0, 128, 255})), 0.99, 5);
    bool changed = false;
    // Any word other than the flat input colour's word counts as a change.
    for (std::uint32_t w : out.bitmap().words()) changed |= (w >> 24) != 255 || w != 0xFFFF0080u;
    EXPECT_TRUE(changed);
}

TEST(Noise, AmountsOutsideTheDomainStillGiveBytes) {
    // An amount of 1 makes the radius infinite: every colour goes to an end, or to 0 where it is not a number.
    const Image out = noise(Image(test::randomPixels(16, 16, 3)), 1.0, 4);
    for (std::uint32_t w : out.bitmap().words())
        for (int shift : {16, 8, 0}) {
            // Red, green and blue sit at shifts 16, 8 and 0 of each word; alpha is not checked.
            const std::uint32_t c = (w >> shift) & 0xFF;
            EXPECT_TRUE(c == 0 || c == 255) << c;
        }
}

}  // namespace
}  // namespace mugzap::imaging::filters
