/*
 * Compares the matrix convolution, the fixed kernels and the row routine convolveRow with the
 * fixtures' double-precision direct sum. The parameterised suites run random kernels over many
 * kernel shapes and picture sizes, and run each named fixed filter against its written-out
 * weights. Single tests cover a one-pixel picture, clipping against saturating, kernels that are
 * too short, the shown orientation, and the block-and-tail split of convolveRow.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "imaging/filters/fixed_kernels.h"
#include "imaging/filters/plane_convolution.h"
#include "imaging/filters/vector_convolution.h"
#include "platform/runtime/exceptions.h"
#include "tests/imaging/filters/filter_fixtures.h"
#include "tests/support/test_images.h"

namespace mugzap::imaging::filters {
namespace {

using test::maxDifference;
using test::randomPixels;
using test::referenceConvolution;

// Weights come from −0.6 … 1.0, so sums can fall below 0 and rise above 255, which exercises both
// limits. The same seed always gives the same kernel.
std::vector<float> randomKernel(int rows, int cols, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> weight(-0.6f, 1.0f);
    std::vector<float> k(static_cast<std::size_t>(rows * cols));
    for (float& w : k) w = weight(random);
    return k;
}

// The kernel's rows and columns, and the width and height of the picture it runs over.
struct Shape {
    int rows, cols, width, height;
};

class ConvolutionShapes : public testing::TestWithParam<Shape> {};

TEST_P(ConvolutionShapes, MatchesTheDirectSumWithinOneStep) {
    const Shape s = GetParam();
    const Bitmap in = randomPixels(s.width, s.height, 7);
    const auto kernel = randomKernel(s.rows, s.cols, 11);
    // Square 3 and 5 kernels take their dedicated sizes, and every other shape goes through
    // RowsByColumns with explicit rows and cols.
    const MatrixSize size = s.rows == 3 && s.cols == 3   ? MatrixSize::ThreeByThree
                            : s.rows == 5 && s.cols == 5 ? MatrixSize::FiveByFive
                                                         : MatrixSize::RowsByColumns;
    // The last argument, false, picks the saturating mode, which the clipping test below shows
    // gives the same bytes as clipping.
    const Image out = imageByApplyingMatrix(Image(in), kernel, size, s.rows, s.cols, false);
    // Single-precision sums may land on the other side of a whole number.
    EXPECT_LE(maxDifference(out.bitmap(), referenceConvolution(in, kernel, s.rows, s.cols)), 1);
}

// The 4 x 4 shape has no centre pixel, so it checks the rows/2 and cols/2 offsets for even sizes.
// The shapes 1 x 7 and 7 x 1 check a line in each direction.
INSTANTIATE_TEST_SUITE_P(Kernels, ConvolutionShapes,
                         testing::Values(Shape{3, 3, 37, 23}, Shape{5, 5, 37, 23}, Shape{1, 7, 29, 9},
                                         Shape{7, 1, 9, 29}, Shape{3, 9, 40, 20}, Shape{4, 4, 21, 17},
                                         Shape{5, 5, 4, 9},  // narrower than the kernel: all border
                                         // large enough for a band per core and many strips
                                         Shape{5, 5, 700, 420}));

TEST(Convolution, OneByOneImageHasNoInteriorAndKeepsItsAlpha) {
    Bitmap one(1, 1, AlphaInfo::PremultipliedFirst);
    one.setPixel(0, 0, {90, 80, 70, 200});
    const std::array<float, 9> box{1, 1, 1, 1, 1, 1, 1, 1, 1};
    const Image out = imageByApplyingMatrix(Image(one), box, MatrixSize::ThreeByThree);
    // A 1 x 1 picture has no pixel whose whole neighbourhood is inside, so its colours become 0,
    // as in the reference, while alpha 200 is kept.
    EXPECT_EQ(out.bitmap().pixel(0, 0), (Rgba{0, 0, 0, 200}));
}

TEST(Convolution, ClippingGivesTheSameBytesAsSaturating) {
    const Bitmap in = randomPixels(16, 12, 3);
    // These emboss weights include negatives and sum to 2, so many sums leave 0 … 255. Both modes
    // must agree with each other and match the reference exactly.
    const std::array<float, 9> emboss{-2, -1, 0, -1, 1, 1, 0, 1, 2};
    const Image clipped = imageByApplyingMatrix(Image(in), emboss, MatrixSize::ThreeByThree, true);
    const Image saturated = imageByApplyingMatrix(Image(in), emboss, MatrixSize::ThreeByThree, false);
    EXPECT_EQ(maxDifference(clipped.bitmap(), saturated.bitmap()), 0);
    EXPECT_EQ(maxDifference(clipped.bitmap(), referenceConvolution(in, emboss, 3, 3)), 0);
}

TEST(Convolution, KernelShorterThanItsSizeIsRefused) {
    // Eight weights are one short of the nine that ThreeByThree needs, and one short of 3 × 3
    // given explicitly.
    const std::array<float, 8> eight{};
    EXPECT_THROW(imageByApplyingMatrix(Image(randomPixels(4, 4, 1)), eight, MatrixSize::ThreeByThree),
                 InvalidArgumentException);
    EXPECT_THROW(imageByApplyingMatrix(Image(randomPixels(4, 4, 1)), eight, MatrixSize::RowsByColumns, 3, 3, false),
                 InvalidArgumentException);
}

TEST(Convolution, UsesThePixelsAsShown) {
    const Bitmap in = randomPixels(12, 7, 5);
    const std::array<float, 9> centre{0, 0, 0, 0, 1, 0, 0, 0, 0};
    // Orientation Right shows the 12 x 7 stored picture as 7 wide and 12 high. The identity kernel
    // keeps the pixels, and the result must have those shown sizes and be upright.
    const Image turned = imageByApplyingMatrix(Image(in, 1, ImageOrientation::Right), centre, MatrixSize::ThreeByThree);
    EXPECT_EQ(turned.pixelWidth(), 7);
    EXPECT_EQ(turned.pixelHeight(), 12);
    EXPECT_EQ(turned.orientation(), ImageOrientation::Up);
}

// A fixed filter's test name, the function under test, and the weights it is expected to apply,
// row by row.
struct FixedKernel {
    const char* name;
    Image (*filter)(const Image&);
    std::vector<float> weights;
};

class FixedKernels : public testing::TestWithParam<FixedKernel> {};

TEST_P(FixedKernels, MatchTheirWeights) {
    const FixedKernel& k = GetParam();
    const Bitmap in = randomPixels(31, 19, 9);
    // Nine weights mean a 3 x 3 kernel; any other count is taken as 5 x 5.
    const int side = k.weights.size() == 9 ? 3 : 5;
    EXPECT_LE(maxDifference(k.filter(Image(in)).bitmap(), referenceConvolution(in, k.weights, side, side)), 1);
}

std::vector<float> scaled(std::vector<float> w, float by) {
    for (float& x : w) x *= by;
    return w;
}

// The outer product of the row 1 4 6 4 1 with itself, divided by 256 = 16 × 16, so the 25 weights
// sum to 1. The centre weight, for example, is 36/256.
std::vector<float> binomial() {
    const float row[5] = {1, 4, 6, 4, 1};
    std::vector<float> w;
    for (float a : row)
        for (float b : row) w.push_back(a * b / 256);
    return w;
}

// Divides the listed weights by their own sum, so the returned kernel adds up to 1.
std::vector<float> motion() {
    std::vector<float> w{0.22222f, 0.27778f, 0.22222f, 0.05556f, 0,        0.27778f, 0.44444f, 0.44444f, 0.22222f,
                         0.05556f, 0.22222f, 0.44444f, 0.55556f, 0.44444f, 0.22222f, 0.05556f, 0.22222f, 0.44444f,
                         0.44444f, 0.27778f, 0,        0.05556f, 0.22222f, 0.27778f, 0.22222f};
    float sum = 0;
    for (float x : w) sum += x;
    return scaled(w, 1 / sum);
}

INSTANTIATE_TEST_SUITE_P(
    All, FixedKernels,
    testing::Values(FixedKernel{"gaussian3", imageByApplyingGaussianBlur3x3,
                                scaled({1, 2, 1, 2, 4, 2, 1, 2, 1}, 1.f / 16)},
                    FixedKernel{"gaussian5", imageByApplyingGaussianBlur5x5, binomial()},
                    FixedKernel{"box", imageByApplyingBoxBlur3x3, scaled({1, 1, 1, 1, 1, 1, 1, 1, 1}, 1.f / 9)},
                    FixedKernel{"sharpen", imageByApplyingSharpen3x3, {0, -0.25f, 0, -0.25f, 2, -0.25f, 0, -0.25f, 0}},
                    FixedKernel{"emboss", imageByApplyingEmboss3x3, {-2, -1, 0, -1, 1, 1, 0, 1, 2}},
                    FixedKernel{"motion", imageByApplyingDiagonalMotionBlur5x5, motion()}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ConvolveRow, SumsEveryTapForBlockAndTailAlike) {
    // 37 outputs: two full blocks and a tail.
    std::vector<float> a(40), b(40);
    for (int i = 0; i < 40; ++i) a[i] = static_cast<float>(i), b[i] = static_cast<float>(40 - i);
    // Tap b starts one element in, so output j reads a[j] = j and b[j + 1] = 40 − j − 1.
    const float* taps[] = {a.data(), b.data() + 1};
    const float weights[] = {2, 3};
    std::vector<float> out(40, -1);
    // Outputs are written only from index 1 up to 38, not including 38. The −1 sentinels at 0 and
    // 38 show that nothing outside that range is touched.
    convolveRow(taps, weights, 2, out.data(), 1, 38);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[38], -1);
    for (int j = 1; j < 38; ++j) {
        // Worked values: j = 1 gives 2 + 3 × 38 = 116, and j = 37 gives 74 + 6 = 80. Here the 255
        // cap is never reached.
        const float expected = std::min(255.0f, 2.0f * static_cast<float>(j) + 3.0f * static_cast<float>(40 - j - 1));
        EXPECT_EQ(out[j], expected) << j;
    }
}

}  // namespace
}  // namespace mugzap::imaging::filters
