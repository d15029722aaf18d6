#pragma once
// Convolution with a caller's kernel given as rows of numbers, in double
// precision; neighbours outside the image are left out of the sum.

#include <vector>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// Colour bytes are the weighted sums of the neighbours' bytes, truncated and
// limited to 0 … 255; the result is opaque. Throws InvalidArgumentException
// unless the kernel has rows, all as long as the first, in odd numbers both ways.
Image applyConvolve(const Image& image, const std::vector<std::vector<double>>& kernel);

// A 5 × 5 sharpening kernel whose centre weight sits one row above the middle,
// so the picture also moves down by a pixel.
Image sharpen(const Image& image);

}  // namespace mugzap::imaging::filters
