/*
 * Checks that a kernel has enough weights for its size, then convolves an upright copy of the
 * image with that single kernel through convolveColours.
 */
#include "imaging/filters/vector_convolution.h"

#include <string>

#include "imaging/filters/plane_convolution.h"
#include "imaging/filters/row_bands.h"
#include "platform/graphics/upright_bitmap.h"
#include "platform/runtime/exceptions.h"

namespace mugzap::imaging::filters {

Image imageByApplyingMatrix(const Image& image, std::span<const float> matrix, MatrixSize size, int rows, int cols,
                            bool clipValues) {
    switch (size) {
        // The fixed sizes replace whatever rows and cols were passed.
        case MatrixSize::ThreeByThree: rows = cols = 3; break;
        case MatrixSize::FiveByFive: rows = cols = 5; break;
        case MatrixSize::RowsByColumns: break;
        default: throw InvalidArgumentException("Unsupported matrix size: " + std::to_string(static_cast<int>(size)));
    }
    // Dividing instead of multiplying compares the counts without forming rows × cols. Example: 8
    // weights for a 3 × 3 kernel give 8 / 3 = 2, fewer than 3 columns, so this throws.
    if (rows < 1 || cols < 1 || matrix.size() / static_cast<std::size_t>(rows) < static_cast<std::size_t>(cols))
        throw InvalidArgumentException("A " + std::to_string(rows) + " x " + std::to_string(cols) +
                                       " kernel needs as many weights");
    // Every stored value is limited to 0 … 255 in any case: clipping first changes nothing.
    static_cast<void>(clipValues);
    if (image.isNull() || image.bitmap().isEmpty()) return {};
    // Only the first rows × cols weights are used, and any extra are ignored.
    const Kernel kernel{{matrix.begin(), matrix.begin() + rows * cols}, rows, cols};
    const auto source = uprightBitmap(image);
    const long pixels = static_cast<long>(source->width()) * source->height();
    return Image(convolveColours(*source, std::span(&kernel, 1), threadsFor(pixels)));
}

Image imageByApplyingMatrix(const Image& image, std::span<const float> matrix, MatrixSize size, bool clipValues) {
    // For RowsByColumns, the -1 sizes fail the check above and throw.
    return imageByApplyingMatrix(image, matrix, size, -1, -1, clipValues);
}

}  // namespace mugzap::imaging::filters
