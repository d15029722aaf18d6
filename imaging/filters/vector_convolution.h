#pragma once
// Convolving the colour channels of an image with a small kernel of floats.

#include <span>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// How many weights a kernel has: 3 × 3, 5 × 5, or rows × columns given separately.
enum class MatrixSize : int {
    ThreeByThree = 0,
    FiveByFive = 1,
    RowsByColumns = 2,
};

// The image's upright pixels with red, green and blue each convolved with the
// kernel (row by row); alpha is kept, and pixels whose neighbourhood reaches
// outside the image are 0 in every colour. Results are truncated toward zero;
// with clipValues they are first limited to 0 … 255, without it they saturate,
// which comes to the same bytes. rows and cols count only for RowsByColumns.
// A null or empty image gives a null one. Throws InvalidArgumentException when
// the kernel holds fewer weights than its size needs.
Image imageByApplyingMatrix(const Image& image, std::span<const float> matrix, MatrixSize size, int rows, int cols,
                            bool clipValues);
Image imageByApplyingMatrix(const Image& image, std::span<const float> matrix, MatrixSize size,
                            bool clipValues = false);

}  // namespace mugzap::imaging::filters
