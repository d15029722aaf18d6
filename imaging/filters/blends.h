#pragma once
// Blending another image into a base image, pixel by pixel at the same place.

#include <cstddef>
#include <cstdint>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// Called once for every pixel of the base with both images' bytes (c0, c1, c2,
// alpha; rows 4 × the base's width bytes long) and the pixel's byte offset;
// changes the base's bytes. The other image must be at least as wide and as
// high as the base: throws InvalidArgumentException when it is not.
using BlendFunction = void (*)(std::uint8_t* base, const std::uint8_t* other, std::size_t offset, void* context);
Image applyBlendFilter(const Image& image, const Image& other, BlendFunction function, void* context);

// The overlay blend of the other image's colours, laid on as far as its alpha says.
Image overlay(const Image& image, const Image& other);
// The other image's first colour byte becomes the base's alpha.
Image mask(const Image& image, const Image& other);
// The other image laid over the base as far as its alpha says.
Image merge(const Image& image, const Image& other);

}  // namespace mugzap::imaging::filters
