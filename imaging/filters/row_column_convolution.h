#pragma once
// The fast path of convolveColours for one row of weights followed by one
// column of them (the two-pass Gaussian): the channels stay interleaved as the
// bitmap holds them, so each row is converted and stored once, not once a channel.

#include <span>

#include "imaging/filters/plane_convolution.h"
#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// True for a 1 × n kernel followed by an m × 1 one.
bool isRowThenColumn(std::span<const Kernel> kernels);

// Rows [first, end) of result for such kernels, byte for byte what the
// per-channel loop gives; the alpha of source is kept.
void convolveRowThenColumn(const Bitmap& source, Bitmap& result, const Kernel& across, const Kernel& down, int first,
                           int end);

}  // namespace mugzap::imaging::filters
