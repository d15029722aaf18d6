/*
 * Builds Gaussian weights from gausValueAt and applies them either as one n × n matrix through
 * imageByApplyingMatrix, or as a pair of one-row and one-column passes through convolveColours,
 * split into row bands by threadsFor. Both paths check n first, so a bad size throws even for an
 * empty image. Both normalise their weights to sum to 1.
 */
#include "imaging/filters/gaussian.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "imaging/filters/plane_convolution.h"
#include "imaging/filters/row_bands.h"
#include "imaging/filters/vector_convolution.h"
#include "platform/graphics/upright_bitmap.h"
#include "platform/runtime/exceptions.h"

namespace mugzap::imaging::filters {

namespace {

void checkSize(int n) {
    if (n < 1) throw InvalidArgumentException("Gaussian size must be at least 1, not " + std::to_string(n));
}

}  // namespace

float gausValueAt(float x, float y, float sigmaSq) {
    const float exponent = -(x * x + y * y) / (2 * sigmaSq);
    const auto power = static_cast<float>(std::exp(static_cast<double>(exponent)));
    // This factor scales every weight alike, so the later normaliseMatrix cancels it up to
    // rounding.
    const double factor = 1.0 / std::sqrt(2 * std::numbers::pi * static_cast<double>(sigmaSq));
    return static_cast<float>(power * factor);
}

float gaussianValueFor(float x, float sigmaSq) { return gausValueAt(x, 0, sigmaSq); }

void normaliseMatrix(std::span<float> matrix) {
    float sum = 0;
    for (float w : matrix) sum += w;
    // The weights must not sum to zero.
    for (float& w : matrix) w /= sum;
}

Image imageByApplyingOnePassGaussianBlurOfSize(const Image& image, int n, float sigmaSq) {
    checkSize(n);
    // n / 2 rounded down centres the kernel: n = 5 gives offsets −2 … 2.
    const int h = static_cast<int>(n * 0.5);
    std::vector<float> kernel(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            kernel[static_cast<std::size_t>(i * n + j)] =
                gausValueAt(static_cast<float>(i - h), static_cast<float>(j - h), sigmaSq);
    normaliseMatrix(kernel);
    return imageByApplyingMatrix(image, kernel, MatrixSize::RowsByColumns, n, n, false);
}

Image imageByApplyingGaussianBlurOfSize(const Image& image, int n, float sigmaSq) {
    checkSize(n);
    const int h = static_cast<int>(n * 0.5);
    std::vector<float> row(static_cast<std::size_t>(n));
    // One row of weights serves both passes, so the two-pass blur's row is normalised on its own
    // and the pair still keeps flat areas unchanged.
    for (int i = 0; i < n; ++i) row[static_cast<std::size_t>(i)] = gaussianValueFor(static_cast<float>(i - h), sigmaSq);
    normaliseMatrix(row);
    if (image.isNull() || image.bitmap().isEmpty()) return {};
    const Kernel passes[] = {{row, 1, n}, {row, n, 1}};
    const auto source = uprightBitmap(image);
    const long pixels = static_cast<long>(source->width()) * source->height();
    return Image(convolveColours(*source, passes, threadsFor(pixels)));
}

}  // namespace mugzap::imaging::filters
