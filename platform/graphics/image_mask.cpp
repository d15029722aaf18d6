/*
 * Multiplies each premultiplied pixel of an image by a grey level sampled from a mask stretched
 * over it. All four components, alpha included, are scaled, so the result stays premultiplied.
 */
#include "platform/graphics/image_mask.h"

#include <vector>

#include "platform/graphics/pixel_math.h"

namespace mugzap {

namespace {

std::uint32_t grey(std::uint32_t word) {
    const std::uint32_t r = (word >> 16) & 0xFF, g = (word >> 8) & 0xFF, b = word & 0xFF;
    // The weights 77, 150 and 29 sum to 256, so the shift by 8 divides exactly and the 128 rounds;
    // white (255, 255, 255) gives 255.
    return (r * 77 + g * 150 + b * 29 + 128) >> 8;
}

std::uint32_t scaleWord(std::uint32_t w, std::uint32_t coverage) {
    // Full and zero coverage skip the arithmetic.
    if (coverage == 255) return w;
    if (coverage == 0) return 0;
    return (mulDiv255(w >> 24, coverage) << 24) | (mulDiv255((w >> 16) & 0xFF, coverage) << 16) |
           (mulDiv255((w >> 8) & 0xFF, coverage) << 8) | mulDiv255(w & 0xFF, coverage);
}

}  // namespace

Bitmap applyMask(const Bitmap& image, const Bitmap& mask, MaskKind kind) {
    if (image.isEmpty() || mask.isEmpty()) return {};
    const int w = image.width(), h = image.height();
    Bitmap out(w, h, AlphaInfo::PremultipliedLast);
    // Nearest mask column for every image column, sampled at pixel centres.
    std::vector<int> column(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        column[static_cast<std::size_t>(x)] =
            std::min(mask.width() - 1, static_cast<int>((x + 0.5) * mask.width() / w));
    for (int y = 0; y < h; ++y) {
        const int my = std::min(mask.height() - 1, static_cast<int>((y + 0.5) * mask.height() / h));
        const std::uint32_t* src = image.row(y);
        const std::uint32_t* maskRow = mask.row(my);
        std::uint32_t* dst = out.row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t sample = grey(maskRow[column[static_cast<std::size_t>(x)]]);
            // ImageMask inverts the grey level, so black keeps the image and white removes it.
            dst[x] = scaleWord(src[x], kind == MaskKind::ImageMask ? 255 - sample : sample);
        }
    }
    return out;
}

}  // namespace mugzap
