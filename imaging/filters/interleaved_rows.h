#pragma once
// Bitmap rows to and from float rows with the colour channels interleaved: each
// pixel is three floats, its colour bytes in the order they lie in memory, so a
// row is converted once rather than once a channel. Alpha is never convolved.

#include <cstdint>

namespace mugzap::imaging::filters {

// Floats per pixel.
constexpr int kLanes = 3;

// The colour bytes of width pixels as floats, kLanes a pixel.
void loadRow(const std::uint32_t* words, int width, float* out);

// Byte values (whole numbers in 0 … 255) of width pixels back into words, the alpha taken from source.
void storeRow(const float* values, const std::uint32_t* source, int width, std::uint32_t* out);

}  // namespace mugzap::imaging::filters
