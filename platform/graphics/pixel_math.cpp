#include "platform/graphics/pixel_math.h"

#include <algorithm>

namespace mugzap {

void premultiply(std::span<std::uint32_t> words) {
    for (std::uint32_t& w : words) {
        const std::uint32_t a = w >> 24;
        if (a == 255) continue;
        w = (a << 24) | (mulDiv255((w >> 16) & 0xFF, a) << 16) | (mulDiv255((w >> 8) & 0xFF, a) << 8) |
            mulDiv255(w & 0xFF, a);
    }
}

void unpremultiply(std::span<std::uint32_t> words) {
    for (std::uint32_t& w : words) {
        const std::uint32_t a = w >> 24;
        if (a == 255) continue;
        if (a == 0) {
            w = 0;
            continue;
        }
        auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        w = (a << 24) | (straight((w >> 16) & 0xFF) << 16) | (straight((w >> 8) & 0xFF) << 8) | straight(w & 0xFF);
    }
}

}  // namespace mugzap
