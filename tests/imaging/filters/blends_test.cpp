/*
 * Checks the blend filters, which combine a base picture with a second one pixel by pixel:
 * overlay, merge, mask and the generic applyBlendFilter. Each test builds flat or random pictures,
 * runs one blend, and compares single pixels or the largest byte difference against expected
 * values or the base.
 */
#include <gtest/gtest.h>

#include "imaging/filters/blends.h"
#include "platform/runtime/exceptions.h"
#include "tests/imaging/filters/filter_fixtures.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging::filters {
namespace {

// Wraps a one-colour bitmap in an Image, so each test can state an input as a size and a pixel.
Image flat(int w, int h, Rgba p) { return Image(test::solid(w, h, p)); }

TEST(Overlay, OtherPixelWithoutAlphaKeepsTheBase) {
    const Image base(test::randomPixels(7, 5, 3));
    // A fully transparent other picture must leave every byte of the base unchanged.
    EXPECT_EQ(test::maxDifference(overlay(base, flat(7, 5, {0, 0, 0, 0})).bitmap(), base.bitmap()), 0);
}

TEST(Overlay, OpaqueOtherGivesTheOverlayTone) {
    // c = 200 > 128: 255 − 2 × 55 × 155 / 255 = 188.1; c = 100: 2 × 100 × 100 / 255 = 78.4; c = 0: 0
    const Image out = overlay(flat(2, 2, {200, 100, 0, 255}), flat(2, 2, {100, 100, 100, 255}));
    EXPECT_EQ(out.bitmap().pixel(1, 1), (Rgba{188, 78, 0, 255}));
}

TEST(Merge, LaysTheOtherOnAsFarAsItsAlphaSays) {
    // Other straight (200, 0, 100) at alpha 51 (0.2): 0.2 × 200 + 0.8 × 50 = 80; 0.8 × 100 = 80; 20 + 160 = 180
    const Image other = flat(3, 3, {40, 0, 20, 51});
    // The other picture (3 x 3) is larger than the base, yet the result keeps the base's 2 x 2
    // size.
    const Image out = merge(flat(2, 2, {50, 100, 200, 255}), other);
    EXPECT_EQ(out.pixelWidth(), 2);
    EXPECT_EQ(out.bitmap().pixel(0, 1), (Rgba{80, 80, 180, 255}));
}

TEST(Mask, TakesTheAlphaFromTheOthersFirstColour) {
    // The other picture's red 128 becomes the alpha, and the premultiplied white colours of the
    // base drop to 128 with it.
    const Image out = mask(flat(2, 1, {255, 255, 255, 255}), flat(2, 1, {128, 0, 0, 255}));
    EXPECT_EQ(out.bitmap().pixel(0, 0), (Rgba{128, 128, 128, 128}));
}

TEST(Blends, OtherSmallerThanTheBaseIsRefused) {
    const Image base = flat(4, 4, {1, 2, 3, 255});
    EXPECT_THROW(overlay(base, flat(4, 3, {0, 0, 0, 255})), InvalidArgumentException);
    EXPECT_THROW(merge(base, flat(3, 4, {0, 0, 0, 255})), InvalidArgumentException);
    // A null base gives a null result rather than a size error.
    EXPECT_TRUE(merge(Image(), base).isNull());
}

TEST(ApplyBlendFilter, SeesBothPicturesAtTheSameOffsetInRowsOfTheBase) {
    Bitmap other = test::solid(5, 4, {0, 0, 0, 255});
    other.setPixel(1, 1, {77, 0, 0, 255});
    // The base is 3 wide and the other picture 5 wide. The callback copies the other picture's
    // byte at the offset it is given, and pixel (1, 1) of the other picture must land at (1, 1) of
    // the base. So the offset addresses the same pixel in both buffers.
    const Image out = applyBlendFilter(
        flat(3, 2, {0, 0, 0, 255}), Image(other),
        [](std::uint8_t* base, const std::uint8_t* o, std::size_t offset, void*) { base[offset] = o[offset]; },
        nullptr);
    EXPECT_EQ(out.bitmap().pixel(1, 1).r, 77);
    EXPECT_EQ(out.bitmap().pixel(0, 0).r, 0);
}

}  // namespace
}  // namespace mugzap::imaging::filters
