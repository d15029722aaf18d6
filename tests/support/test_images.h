#pragma once
// Small bitmaps and files for image tests.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/graphics/image_codec.h"

namespace mugzap::test {

// Every pixel a different opaque colour, so any move or mirror shows.
Bitmap distinctPixels(int width, int height);

// One colour everywhere.
Bitmap solid(int width, int height, Rgba colour);

// The largest difference of any component of any pixel; -1 when the sizes differ.
int maxDifference(const Bitmap& a, const Bitmap& b);

// A JPEG with an EXIF block holding only the orientation tag (1 ... 8).
std::vector<std::uint8_t> withExifOrientation(const std::vector<std::uint8_t>& jpeg, int exifOrientation);

// Each named input fails to decode with a clear error of its expected code.
struct BadImageCase {
    const char* name;
    std::vector<std::uint8_t> data;
    ImageErrorCode code;
};
void expectDecodeErrors(std::span<const BadImageCase> cases);

}  // namespace mugzap::test
