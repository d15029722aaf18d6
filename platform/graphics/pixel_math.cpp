/*
 * Converts packed ARGB words in place between straight and premultiplied alpha, and halves a
 * bitmap by averaging 2 x 2 blocks. premultiply scales each colour byte by alpha through
 * mulDiv255. unpremultiply divides the colour bytes back by alpha, rounding and clamping.
 * halvedBitmap averages all four bytes, alpha included, using two sums that each carry two
 * components in separate 16-bit lanes.
 */
#include "platform/graphics/pixel_math.h"

#include "platform/graphics/image.h"

#include <algorithm>

namespace mugzap {

void premultiply(std::span<std::uint32_t> words) {
    for (std::uint32_t& w : words) {
        const std::uint32_t a = w >> 24;
        // Full alpha would leave every component unchanged, so the word is skipped.
        if (a == 255) continue;
        w = (a << 24) | (mulDiv255((w >> 16) & 0xFF, a) << 16) | (mulDiv255((w >> 8) & 0xFF, a) << 8) |
            mulDiv255(w & 0xFF, a);
    }
}

void unpremultiply(std::span<std::uint32_t> words) {
    for (std::uint32_t& w : words) {
        const std::uint32_t a = w >> 24;
        if (a == 255) continue;
        // Zero alpha leaves nothing to divide by, so the word becomes 0, transparent black.
        if (a == 0) {
            w = 0;
            continue;
        }
        // Rounds c * 255 / a to the nearest integer, e.g. c = 100, a = 128 gives (25500 + 64) /
        // 128 = 199; the clamp keeps a colour byte larger than its alpha within 255.
        auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        w = (a << 24) | (straight((w >> 16) & 0xFF) << 16) | (straight((w >> 8) & 0xFF) << 8) | straight(w & 0xFF);
    }
}

}  // namespace mugzap

namespace mugzap {

Bitmap halvedBitmap(const Bitmap& source) {
    // Integer halving drops the last column or row of an odd-sized source.
    const int w = source.width() / 2, h = source.height() / 2;
    Bitmap out(w, h, source.alphaInfo());
    // Two components per 32-bit lane pair: sums of four bytes fit in 16 bits.
    constexpr std::uint32_t kEvenBytes = 0x00FF00FF;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* top = source.row(2 * y);
        const std::uint32_t* bottom = source.row(2 * y + 1);
        std::uint32_t* dst = out.row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p0 = top[2 * x], p1 = top[2 * x + 1], p2 = bottom[2 * x], p3 = bottom[2 * x + 1];
            // Bytes 0 and 2 are summed in separate 16-bit lanes; the largest sum is 4 * 255 + 2 =
            // 1022, so no lane carries into the next, and the added 2 rounds the division by 4.
            const std::uint32_t even =
                (p0 & kEvenBytes) + (p1 & kEvenBytes) + (p2 & kEvenBytes) + (p3 & kEvenBytes) + 0x00020002;
            const std::uint32_t odd = ((p0 >> 8) & kEvenBytes) + ((p1 >> 8) & kEvenBytes) + ((p2 >> 8) & kEvenBytes) +
                                      ((p3 >> 8) & kEvenBytes) + 0x00020002;
            // Shifting right by 2 divides each lane by four, and the mask removes bits that move
            // down from the upper lane; the odd lanes then return to bytes 1 and 3.
            dst[x] = ((even >> 2) & kEvenBytes) | (((odd >> 2) & kEvenBytes) << 8);
        }
    }
    return out;
}

}  // namespace mugzap
