/*
 * Tests applyConvolve, which takes its kernel as nested rows of doubles, and sharpen, which is
 * checked through where it moves an edge. The tests pin how borders are summed, that the output is
 * opaque, and which kernel shapes are refused.
 */
#include <gtest/gtest.h>

#include "imaging/filters/list_convolution.h"
#include "platform/runtime/exceptions.h"
#include "tests/imaging/filters/filter_fixtures.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging::filters {
namespace {

TEST(ApplyConvolve, SkipsNeighboursOutsideWithoutRenormalising) {
    const Image out = applyConvolve(Image(test::solid(4, 3, {20, 30, 100, 255})), {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    // The corner pixel has four of its nine neighbours inside, and the weights are not
    // renormalised. So 4 × 20 = 80, 4 × 30 = 120, and 4 × 100 = 400 is limited to 255.
    EXPECT_EQ(out.bitmap().pixel(0, 0), (Rgba{80, 120, 255, 255}));   // four neighbours
    EXPECT_EQ(out.bitmap().pixel(1, 0), (Rgba{120, 180, 255, 255}));  // six
    // With all nine inside, 9 × 20 = 180, while 9 × 30 = 270 and 9 × 100 are limited to 255.
    EXPECT_EQ(out.bitmap().pixel(1, 1), (Rgba{180, 255, 255, 255}));  // nine
}

TEST(ApplyConvolve, MatchesTheDirectSumInside) {
    const Bitmap in = test::randomPixels(17, 11, 6);
    // Eighths: the same in single and double precision.
    const std::vector<std::vector<double>> kernel{{0.125, -0.25, 0.375}, {0.5, 0.25, 0.5}, {-0.125, 0, 0.25}};
    // The same weights flattened row by row for the reference convolution.
    const std::vector<float> flat{0.125f, -0.25f, 0.375f, 0.5f, 0.25f, 0.5f, -0.125f, 0, 0.25f};
    const Bitmap expected = test::referenceConvolution(in, flat, 3, 3);
    const Image out = applyConvolve(Image(in), kernel);
    // Only interior pixels are compared. The reference sets border colours to 0, while
    // applyConvolve sums the neighbours that lie inside.
    for (int y = 1; y + 1 < in.height(); ++y)
        for (int x = 1; x + 1 < in.width(); ++x)
            ASSERT_EQ(out.bitmap().pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

TEST(ApplyConvolve, MakesEveryPixelOpaque) {
    Bitmap in = test::solid(3, 3, {10, 10, 10, 100});
    // The 1 x 1 identity kernel keeps the colours, but alpha 100 still becomes 255.
    const Image out = applyConvolve(Image(in), {{1}});
    EXPECT_EQ(out.bitmap().pixel(1, 1).a, 255);
}

TEST(ApplyConvolve, RefusesKernelsWithoutACentre) {
    const Image in(test::solid(3, 3, {1, 1, 1, 255}));
    // An even-sided square, a ragged middle row and an empty kernel all lack a centre element.
    EXPECT_THROW(applyConvolve(in, {{1, 1}, {1, 1}}), InvalidArgumentException);
    EXPECT_THROW(applyConvolve(in, {{1, 1, 1}, {1}, {1, 1, 1}}), InvalidArgumentException);
    EXPECT_THROW(applyConvolve(in, {}), InvalidArgumentException);
}

TEST(Sharpen, MovesThePictureDownOnePixel) {
    // Black above row 10, white from it on: the centre weight one row up puts the edge at row 11.
    Bitmap in = test::solid(8, 20, {0, 0, 0, 255});
    for (int y = 10; y < 20; ++y)
        for (int x = 0; x < 8; ++x) in.setPixel(x, y, {255, 255, 255, 255});
    const Image out = sharpen(Image(in));
    // Row 10 stays black and row 11 turns white, so the edge lands one row lower. Row 5, far from
    // the edge, stays black.
    EXPECT_EQ(out.bitmap().pixel(4, 10).g, 0);
    EXPECT_EQ(out.bitmap().pixel(4, 11).g, 255);
    EXPECT_EQ(out.bitmap().pixel(4, 5).g, 0);
}

}  // namespace
}  // namespace mugzap::imaging::filters
