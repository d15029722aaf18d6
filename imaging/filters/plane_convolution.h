#pragma once
// Convolution of a bitmap's colour channels on single-precision float rows:
// the one loop behind every kernel filter. Work goes in strips of rows, the
// channels interleaved as the bitmap holds them, so the float rows stay in the
// cache and each row is converted once.

#include <span>
#include <vector>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// rows × cols weights, row by row. The value at (i, j) is
// Σ F[p][q] × A[i + p − rows/2][j + q − cols/2] (halves rounded down), and 0
// where that neighbourhood is not wholly inside the image.
struct Kernel {
    std::vector<float> weights;
    int rows = 0;
    int cols = 0;
};

// The colour channels of source convolved with each kernel in turn, every
// result stored as bytes (truncated toward zero, limited to 0 … 255) before
// the next kernel reads it; alpha is kept. threads: see threadsFor().
Bitmap convolveColours(const Bitmap& source, std::span<const Kernel> kernels, unsigned threads);

// One output row of the loop above, for the benchmark and the tests: out[j] =
// the byte value of Σ weights[t] × taps[t][j] for j in [begin, end).
void convolveRow(const float* const* taps, const float* weights, int count, float* out, int begin, int end);

}  // namespace mugzap::imaging::filters
