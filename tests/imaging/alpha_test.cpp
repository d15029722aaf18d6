/*
 * Tests the alpha helpers: whether an image's alpha info means it carries alpha, copying opaque
 * images into ones with alpha, framing an image with a transparent border, clipping rounded
 * corners, and adding a rounded rectangle to a bitmap context's path. Each test builds small
 * bitmaps, solid or with distinct pixels, and checks the alpha or colour of chosen pixels.
 */
#include <gtest/gtest.h>

#include "imaging/alpha.h"
#include "imaging/rounded_corner.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging {
namespace {

TEST(HasAlpha, FollowsTheAlphaInfo) {
    // Indexed by the AlphaInfo value cast from 0 to 7: only 1 to 4 count as having alpha.
    const bool expected[] = {false, true, true, true, true, false, false, false};
    for (int info = 0; info < 8; ++info) {
        Bitmap b(1, 1, static_cast<AlphaInfo>(info));
        EXPECT_EQ(hasAlpha(Image(b)), expected[info]) << info;
    }
}

TEST(ImageWithAlpha, ReturnsImagesWithAlphaUnchangedAndCopiesOthers) {
    const Image withAlpha(Bitmap(2, 2, AlphaInfo::PremultipliedLast));
    // The same shared bitmap shows no copy was made.
    EXPECT_EQ(imageWithAlpha(withAlpha).sharedBitmap(), withAlpha.sharedBitmap());

    const Image opaque(test::distinctPixels(3, 2));
    const Image copy = imageWithAlpha(opaque);
    EXPECT_NE(copy.sharedBitmap(), opaque.sharedBitmap());
    EXPECT_TRUE(hasAlpha(copy));
    // A difference of 0 against the opaque original means the colours survive the copy unchanged.
    EXPECT_EQ(test::maxDifference(copy.bitmap(), opaque.bitmap()), 0);
    EXPECT_FALSE(hasAlpha(opaque));  // the input is untouched
}

TEST(TransparentBorderImage, AddsATransparentFrame) {
    const Image photo(test::solid(10, 10, {255, 0, 0, 255}));
    const Image framed = transparentBorderImage(photo, 2);
    // 10 pixels plus a 2-pixel frame on each side gives 14 by 14.
    ASSERT_EQ(framed.size(), (Size{14, 14}));
    const Bitmap& b = framed.bitmap();
    for (int i = 0; i < 14; ++i)
        for (int j : {0, 1, 12, 13}) {
            EXPECT_EQ(b.pixel(i, j).a, 0) << i << "," << j;
            EXPECT_EQ(b.pixel(j, i).a, 0) << j << "," << i;
        }
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x) EXPECT_EQ(b.pixel(x, y), (Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(hasAlpha(framed));
}

TEST(RoundedCornerImage, ClipsTheCornersInsideTheBorder) {
    const Image rounded = roundedCornerImage(Image(test::solid(40, 30, {0, 200, 0, 255})), 10, 0);
    const Bitmap& b = rounded.bitmap();
    ASSERT_EQ(rounded.size(), (Size{40, 30}));
    // The four corners and (1,1) fall outside a radius-10 arc; (10,10) is the arc's centre, and
    // the edge midpoints stay opaque.
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 29}, {39, 29}, {1, 1}})
        EXPECT_EQ(b.pixel(x, y).a, 0) << x << "," << y;
    for (auto [x, y] : {std::pair{20, 15}, {0, 15}, {20, 0}, {10, 10}})
        EXPECT_EQ(b.pixel(x, y).a, 255) << x << "," << y;
}

TEST(AddRoundedRectToPath, ZeroOvalIsAPlainRectangle) {
    BitmapContext context = BitmapContext::bitmapContext(10, 10);
    context.beginPath();
    // A zero first oval size gives square corners even when the second is not zero.
    addRoundedRectToPath(Rect(0, 0, 10, 10), context, 0, 4);
    context.setFillColor({1, 1, 1, 1});
    context.fillPath();
    const Bitmap b = context.makeImage().bitmap();
    for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}}) EXPECT_EQ(b.pixel(x, y).a, 255);
}

TEST(AddRoundedRectToPath, OvalSizesAreRadiiNotDiameters) {
    // With radius 10 pixel (0, 3) lies outside the corner arc; with radius 5 (half the oval) it would be inside.
    BitmapContext context = BitmapContext::bitmapContext(40, 30);
    context.beginPath();
    addRoundedRectToPath(Rect(0, 0, 40, 30), context, 10, 10);
    context.setFillColor({1, 1, 1, 1});
    context.fillPath();
    const Bitmap b = context.makeImage().bitmap();
    EXPECT_EQ(b.pixel(1, 1).a, 0);
    // Halfway down the left edge, well clear of either corner arc, so it is filled.
    EXPECT_EQ(b.pixel(2, 15).a, 255);
    EXPECT_EQ(b.pixel(0, 3).a, 0);
}

}  // namespace
}  // namespace mugzap::imaging
