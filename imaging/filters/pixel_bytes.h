#pragma once
// The byte-level view of a bitmap that the per-pixel filters and blends share:
// colour bytes c0, c1, c2 (red, green, blue) and the alpha byte, in straight
// (not premultiplied) form, so that alpha and colours can change separately.

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/graphics.h"

namespace mugzap::imaging::filters {

// ≤ 0 and not-a-number give 0, above 255 gives 255, the rest truncated toward zero.
inline std::uint8_t clampByte(double v) {
    if (!(v > 0)) return 0;
    if (v > 255) return 255;
    return static_cast<std::uint8_t>(v);
}

// The upright pixels of the image with straight colours; translucent pixels
// are unpremultiplied, so opaque photos keep their exact bytes.
Bitmap straightCopy(const Image& image);

// Wraps a bitmap made by straightCopy (and changed) as an image again.
Image imageFromStraight(Bitmap bitmap);

// The top-left width × height pixels as bytes c0, c1, c2, alpha, rows 4 × width
// bytes long: what caller-given per-pixel functions see.
std::vector<std::uint8_t> pixelBytes(const Bitmap& bitmap, int width, int height);
// Writes bytes laid out as pixelBytes gives them back into the bitmap.
void storePixelBytes(std::span<const std::uint8_t> bytes, Bitmap& bitmap);

// The pixel's bytes: c[0], c[1], c[2] the colours, a the alpha.
struct PixelBytes {
    std::uint8_t c[3];
    std::uint8_t a;
};

inline PixelBytes unpackBytes(std::uint32_t w) {
    return {{static_cast<std::uint8_t>(w >> 16), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)},
            static_cast<std::uint8_t>(w >> 24)};
}

inline std::uint32_t packBytes(const PixelBytes& p) {
    return (std::uint32_t{p.a} << 24) | (std::uint32_t{p.c[0]} << 16) | (std::uint32_t{p.c[1]} << 8) | p.c[2];
}

// The shared loop of the per-pixel filters: f(PixelBytes&) changes each pixel in place.
template <class F>
void forEachPixel(std::span<std::uint32_t> words, F&& f) {
    for (std::uint32_t& w : words) {
        PixelBytes p = unpackBytes(w);
        f(p);
        w = packBytes(p);
    }
}

}  // namespace mugzap::imaging::filters
