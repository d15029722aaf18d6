/*
 * Tests the Gaussian weight functions, normaliseMatrix, and the two Gaussian blurs. The two-pass
 * blur runs a row kernel across and then down; the one-pass blur uses a square kernel. Lone-pixel
 * tests pin the offsets each kernel reaches. Other tests compare the blurs with each other, with
 * imageByApplyingMatrix, and with the fixtures' direct sums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/filters/gaussian.h"
#include "imaging/filters/vector_convolution.h"
#include "platform/runtime/exceptions.h"
#include "tests/imaging/filters/filter_fixtures.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging::filters {
namespace {

TEST(GaussianValues, FollowTheBellCurve) {
    // The expected values follow exp(−(x² + y²) / (2s)) / √(2πs), with the third argument as s.
    // For example, (1, 2) with s = 2 gives exp(−5/4) / √(4π).
    EXPECT_FLOAT_EQ(gausValueAt(0, 0, 1), static_cast<float>(1 / std::sqrt(2 * std::numbers::pi)));
    EXPECT_FLOAT_EQ(gausValueAt(1, 2, 2), static_cast<float>(std::exp(-5.0 / 4) / std::sqrt(4 * std::numbers::pi)));
    // The one-dimensional value equals the two-dimensional one at y = 0, and flipping the signs of
    // both offsets leaves the value the same.
    EXPECT_EQ(gaussianValueFor(1.5f, 3), gausValueAt(1.5f, 0, 3));
    EXPECT_EQ(gausValueAt(-2, 1, 3), gausValueAt(2, -1, 3));
}

TEST(GaussianValues, NormalisedWeightsSumToOne) {
    std::vector<float> w{1, 2, 3, 2, 1};
    // Each weight is divided by the sum, here 9, so 1 becomes 1/9 and 3 becomes 3/9.
    normaliseMatrix(w);
    EXPECT_FLOAT_EQ(w[0], 1.f / 9);
    EXPECT_FLOAT_EQ(w[2], 3.f / 9);
}

// Where a single bright pixel spreads to, as [first, last] row and column offsets.
struct Spread {
    // The starting bounds lie outside any offset the blur can reach, so the first lit pixel sets
    // all four.
    int firstRow = 99, lastRow = -99, firstCol = 99, lastCol = -99;
};

Spread spreadOf(const Image& image, int cx, int cy) {
    Spread s;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (image.bitmap().pixel(x, y).g != 0) {
                s.firstRow = std::min(s.firstRow, y - cy), s.lastRow = std::max(s.lastRow, y - cy);
                s.firstCol = std::min(s.firstCol, x - cx), s.lastCol = std::max(s.lastCol, x - cx);
            }
    return s;
}

struct SizeCase {
    int n;
    int first, last;  // where the kernel's offsets −n/2 … n − 1 − n/2 carry a lone pixel to
};

class GaussianSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(GaussianSizes, SpreadALonePixelOverTheKernelsOffsets) {
    const auto [n, first, last] = GetParam();
    Bitmap dot = test::solid(15, 15, {0, 0, 0, 255});
    dot.setPixel(7, 7, {255, 255, 255, 255});
    // The two-pass and the one-pass blur must reach exactly the same offsets.
    for (const Image& out : {imageByApplyingGaussianBlurOfSize(Image(dot), n, 4),
                             imageByApplyingOnePassGaussianBlurOfSize(Image(dot), n, 4)}) {
        const Spread s = spreadOf(out, 7, 7);
        EXPECT_EQ(s.firstRow, first);
        EXPECT_EQ(s.lastRow, last);
        EXPECT_EQ(s.firstCol, first);
        EXPECT_EQ(s.lastCol, last);
    }
}

// Output (i, j) sums A[i + p − h]: a pixel at offset o from the centre reaches i = o's mirror.
INSTANTIATE_TEST_SUITE_P(Offsets, GaussianSizes, testing::Values(SizeCase{5, -2, 2}, SizeCase{4, -1, 2}));

TEST(GaussianBlur, TwoPassesMatchOnePassWithinRounding) {
    const Bitmap in = test::randomPixels(41, 33, 21);
    for (int n : {3, 5, 9}) {
        const Image one = imageByApplyingOnePassGaussianBlurOfSize(Image(in), n, 2.5f);
        // One pass convolves with the full square kernel; two passes go across and then down with
        // rounding in between.
        const Image two = imageByApplyingGaussianBlurOfSize(Image(in), n, 2.5f);
        // The first pass is stored as bytes: each pass may lose up to one.
        EXPECT_LE(test::maxDifference(one.bitmap(), two.bitmap()), 2) << n;
    }
}

TEST(GaussianBlur, TwoPassesAreTheRowKernelAcrossThenDownItsBytes) {
    const Image in(test::randomPixels(37, 29, 13));
    std::vector<float> row;
    // Seven one-dimensional weights at offsets −3 … 3 with s = 6, normalised, form the row kernel
    // the two-pass blur is expected to use.
    for (int i = 0; i < 7; ++i) row.push_back(gaussianValueFor(static_cast<float>(i - 3), 6));
    normaliseMatrix(row);
    // A 1 x 7 kernel across, then a 7 x 1 kernel down over the bytes of the first result. This
    // must match the two-pass blur byte for byte, since that blur also stores bytes between
    // passes.
    const Image across = imageByApplyingMatrix(in, row, MatrixSize::RowsByColumns, 1, 7, false);
    const Image down = imageByApplyingMatrix(across, row, MatrixSize::RowsByColumns, 7, 1, false);
    EXPECT_EQ(test::maxDifference(imageByApplyingGaussianBlurOfSize(in, 7, 6).bitmap(), down.bitmap()), 0);
}

TEST(GaussianBlur, ThinAndSmallPicturesMatchTheDirectSumsPassByPass) {
    std::vector<float> row;
    for (int i = 0; i < 7; ++i) row.push_back(gaussianValueFor(static_cast<float>(i - 3), 6));
    normaliseMatrix(row);
    // Shorter than the kernel, one pixel thin either way, and a few rows fewer than a band.
    for (auto [width, height] : {std::pair{1, 40}, {40, 1}, {1, 1}, {2, 3}, {16, 14}, {8, 8}, {5, 67}}) {
        const Bitmap in = test::randomPixels(width, height, static_cast<std::uint32_t>(width * 100 + height));
        // The reference is run twice with a bitmap of bytes in between, the way the blur rounds
        // between passes. The limit of 2 allows one step per pass.
        const Bitmap down = test::referenceConvolution(test::referenceConvolution(in, row, 1, 7), row, 7, 1);
        const Image out = imageByApplyingGaussianBlurOfSize(Image(in), 7, 6);
        EXPECT_LE(test::maxDifference(out.bitmap(), down), 2) << width << " x " << height;
    }
}

TEST(GaussianBlur, OnePassIsTheNormalisedKernel) {
    const Bitmap in = test::randomPixels(20, 16, 5);
    std::vector<float> kernel;
    // Twenty-five weights at offsets −2 … 2 in each direction, stored row by row as the reference
    // expects.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            kernel.push_back(gausValueAt(static_cast<float>(i - 2), static_cast<float>(j - 2), 3));
    normaliseMatrix(kernel);
    const Image out = imageByApplyingOnePassGaussianBlurOfSize(Image(in), 5, 3);
    EXPECT_LE(test::maxDifference(out.bitmap(), test::referenceConvolution(in, kernel, 5, 5)), 1);
}

TEST(GaussianBlur, SizeBelowOneIsRefused) {
    // Size 0 must throw rather than produce an empty kernel.
    EXPECT_THROW(imageByApplyingGaussianBlurOfSize(Image(test::randomPixels(4, 4, 1)), 0, 1), InvalidArgumentException);
}

}  // namespace
}  // namespace mugzap::imaging::filters
