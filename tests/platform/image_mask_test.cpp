/*
 * Checks applyMask on small bitmaps. With an image mask a black sample keeps the pixel and a white
 * one clears it; with an alpha mask the sample itself becomes the alpha. A mask smaller than the
 * image is stretched over it, and an empty image or mask gives an empty result.
 */
#include <gtest/gtest.h>

#include "platform/graphics/image_mask.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

TEST(ImageMask, BlackKeepsWhiteRemovesAndTheMaskIsStretched) {
    const Bitmap image = test::solid(4, 2, {200, 100, 50, 255});
    Bitmap mask(2, 1, AlphaInfo::None);
    mask.setPixel(0, 0, {0, 0, 0, 255});
    mask.setPixel(1, 0, {255, 255, 255, 255});

    const Bitmap cut = applyMask(image, mask, MaskKind::ImageMask);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(cut.pixel(0, y), (Rgba{200, 100, 50, 255}));
        EXPECT_EQ(cut.pixel(1, y), (Rgba{200, 100, 50, 255}));
        EXPECT_EQ(cut.pixel(2, y), (Rgba{0, 0, 0, 0}));
        EXPECT_EQ(cut.pixel(3, y), (Rgba{0, 0, 0, 0}));
    }
    EXPECT_EQ(cut.alphaInfo(), AlphaInfo::PremultipliedLast);

    const Bitmap kept = applyMask(image, mask, MaskKind::AlphaMask);
    EXPECT_EQ(kept.pixel(0, 0).a, 0);
    EXPECT_EQ(kept.pixel(3, 1).a, 255);
}

TEST(ImageMask, GreySamplesGivePartialCoverage) {
    const Bitmap image = test::solid(1, 1, {255, 255, 255, 255});
    const Bitmap grey = test::solid(1, 1, {128, 128, 128, 255});
    // Grey 128 gives coverage 255 − 128 = 127 as an image mask but 128 as an alpha mask.
    EXPECT_NEAR(applyMask(image, grey, MaskKind::ImageMask).pixel(0, 0).a, 127, 1);
    EXPECT_NEAR(applyMask(image, grey, MaskKind::AlphaMask).pixel(0, 0).a, 128, 1);
}

TEST(ImageMask, EmptyInputsGiveEmptyResults) {
    EXPECT_TRUE(applyMask(Bitmap(), test::solid(1, 1, {}), MaskKind::ImageMask).isEmpty());
    EXPECT_TRUE(applyMask(test::solid(1, 1, {}), Bitmap(), MaskKind::ImageMask).isEmpty());
}

}  // namespace
}  // namespace mugzap
