/*
 * Checks how a watermark strip is placed on a picture. The strip is stretched to the picture's
 * full width with its aspect kept, anchored to the bottom edge, and sized by its points rather
 * than its pixels.
 */
#include "sharing/share_pictures.h"

#include <gtest/gtest.h>

#include "tests/support/test_images.h"

namespace mugzap {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

TEST(Watermark, StretchesAcrossTheBottomKeepingItsProportions) {
    // A 320 × 40 strip doubled to 640 wide becomes 80 high, so it covers rows 400 to 479 of the
    // 480-row picture.
    EXPECT_EQ(watermarkRect({640, 480}, {320, 40}), Rect(0, 400, 640, 80));
    const Image marked = watermarkImage(Image(test::solid(640, 480, kRed)), Image(test::solid(320, 40, kBlue)));
    ASSERT_EQ(marked.size(), (Size{640, 480}));
    EXPECT_EQ(marked.scale(), 1);
    const Bitmap& pixels = marked.bitmap();
    EXPECT_EQ(pixels.pixel(320, 399), kRed);
    EXPECT_EQ(pixels.pixel(0, 400), kBlue);
    EXPECT_EQ(pixels.pixel(639, 479), kBlue);
}

TEST(Watermark, AtScaleTwoCoversTheSameShare) {
    // The strip's artwork comes at scale 2: its size in points decides, not its pixels.
    const Image strip(test::solid(640, 80, kBlue), 2);
    // 640 × 80 pixels at scale 2 are 320 × 40 points, which gives the same 80-row strip as the
    // previous test.
    const Image marked = watermarkImage(Image(test::solid(640, 480, kRed)), strip);
    EXPECT_EQ(marked.bitmap().pixel(10, 399), kRed);
    EXPECT_EQ(marked.bitmap().pixel(10, 400), kBlue);
}

}  // namespace
}  // namespace mugzap
