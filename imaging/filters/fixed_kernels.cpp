/*
 * Builds each fixed weight table once, as a function-local static, and hands it to
 * imageByApplyingMatrix with its size. The blur kernels are divided so their weights sum to 1,
 * which leaves flat areas unchanged; the sharpen and emboss weights already sum to 1. The motion
 * blur's hand-written weights are brought to a sum of 1 by normaliseMatrix.
 */
#include "imaging/filters/fixed_kernels.h"

#include <array>

#include "imaging/filters/gaussian.h"
#include "imaging/filters/vector_convolution.h"

namespace mugzap::imaging::filters {

namespace {

template <std::size_t N>
std::array<float, N> dividedBy(std::array<float, N> weights, float divisor) {
    for (float& w : weights) w /= divisor;
    return weights;
}

std::array<float, 25> binomial5x5() {
    constexpr std::array<float, 5> row{1, 4, 6, 4, 1};
    std::array<float, 25> weights{};
    for (std::size_t p = 0; p < 5; ++p)
        for (std::size_t q = 0; q < 5; ++q) weights[p * 5 + q] = row[p] * row[q] / 256;
    return weights;
}

}  // namespace

Image imageByApplyingGaussianBlur3x3(const Image& image) {
    // The weights 1 2 1 / 2 4 2 / 1 2 1 sum to 16.
    static const auto kernel = dividedBy(std::array<float, 9>{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16);
    return imageByApplyingMatrix(image, kernel, MatrixSize::ThreeByThree);
}

Image imageByApplyingGaussianBlur5x5(const Image& image) {
    static const auto kernel = binomial5x5();
    return imageByApplyingMatrix(image, kernel, MatrixSize::FiveByFive);
}

Image imageByApplyingBoxBlur3x3(const Image& image) {
    static const auto kernel = dividedBy(std::array<float, 9>{1, 1, 1, 1, 1, 1, 1, 1, 1}, 9);
    return imageByApplyingMatrix(image, kernel, MatrixSize::ThreeByThree);
}

Image imageByApplyingSharpen3x3(const Image& image) {
    // A centre of 2 less four neighbours at 0.25 each sums to 1.
    static constexpr std::array<float, 9> kernel{0, -0.25f, 0, -0.25f, 2, -0.25f, 0, -0.25f, 0};
    return imageByApplyingMatrix(image, kernel, MatrixSize::ThreeByThree, true);
}

Image imageByApplyingEmboss3x3(const Image& image) {
    static constexpr std::array<float, 9> kernel{-2, -1, 0, -1, 1, 1, 0, 1, 2};
    return imageByApplyingMatrix(image, kernel, MatrixSize::ThreeByThree, true);
}

Image imageByApplyingDiagonalMotionBlur5x5(const Image& image) {
    static const auto kernel = [] {
        // The largest weights lie along the main diagonal, top-left to bottom-right, and the table
        // is symmetric about it, so the smear runs along that diagonal.
        std::array<float, 25> weights{0.22222f, 0.27778f, 0.22222f, 0.05556f, 0,         //
                                      0.27778f, 0.44444f, 0.44444f, 0.22222f, 0.05556f,  //
                                      0.22222f, 0.44444f, 0.55556f, 0.44444f, 0.22222f,  //
                                      0.05556f, 0.22222f, 0.44444f, 0.44444f, 0.27778f,  //
                                      0,        0.05556f, 0.22222f, 0.27778f, 0.22222f};
        normaliseMatrix(weights);
        return weights;
    }();
    return imageByApplyingMatrix(image, kernel, MatrixSize::FiveByFive, true);
}

}  // namespace mugzap::imaging::filters
