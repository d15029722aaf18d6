#pragma once
// Conversions between straight and premultiplied alpha on packed ARGB words.

#include <cstdint>
#include <span>

namespace mugzap {

// x * a / 255, rounded, without a division.
constexpr std::uint32_t mulDiv255(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}

void premultiply(std::span<std::uint32_t> words);
void unpremultiply(std::span<std::uint32_t> words);

}  // namespace mugzap

namespace mugzap {
class Bitmap;
// Half the width and height (rounded down), each pixel the mean of a 2 x 2 block.
Bitmap halvedBitmap(const Bitmap& bitmap);
}  // namespace mugzap
