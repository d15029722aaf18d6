#pragma once
// Gaussian blurs of any size: one pass with an n × n kernel, or two passes
// with one row of n weights (2n multiplications per pixel instead of n²).

#include <span>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// e^(−(x² + y²) / 2σ²) / √(2πσ²): the exponent in single precision, the power
// and the factor in double, the power rounded to single before the product.
float gausValueAt(float x, float y, float sigmaSq);
// The same on the x axis.
float gaussianValueFor(float x, float sigmaSq);
// Divides every weight by the sum of all, in place.
void normaliseMatrix(std::span<float> matrix);

// Entry (i, j) of the n × n kernel is gausValueAt(i − n/2, j − n/2), offsets
// −n/2 … n − 1 − n/2 (so −2 … 1 for n = 4). Throws InvalidArgumentException for n < 1.
Image imageByApplyingOnePassGaussianBlurOfSize(const Image& image, int n, float sigmaSq);
// The row kernel across, then down the result of that (stored as bytes in between).
Image imageByApplyingGaussianBlurOfSize(const Image& image, int n, float sigmaSq);

}  // namespace mugzap::imaging::filters
