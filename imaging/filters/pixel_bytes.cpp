/*
 * Converts between images and straight, upright bitmaps, and between those bitmaps and flat byte
 * arrays. straightCopy and imageFromStraight bracket every change: the first unpremultiplies and
 * the second premultiplies again. Each does so only when some pixel's alpha is below 255, so
 * all-opaque images pass through with their bytes untouched.
 */
#include "imaging/filters/pixel_bytes.h"

#include <algorithm>

#include "platform/graphics/pixel_math.h"
#include "platform/graphics/upright_bitmap.h"

namespace mugzap::imaging::filters {

namespace {

bool anyTranslucent(std::span<const std::uint32_t> words) {
    return std::ranges::any_of(words, [](std::uint32_t w) { return (w >> 24) != 255; });
}

}  // namespace

Bitmap straightCopy(const Image& image) {
    if (image.isNull() || image.bitmap().isEmpty()) return {};
    Bitmap copy = *uprightBitmap(image);
    if (anyTranslucent(copy.words())) unpremultiply(copy.words());
    return copy;
}

std::vector<std::uint8_t> pixelBytes(const Bitmap& bitmap, int width, int height) {
    std::vector<std::uint8_t> bytes(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint8_t* out = bytes.data();
    for (int y = 0; y < height; ++y)
        for (const std::uint32_t w : std::span(bitmap.row(y), static_cast<std::size_t>(width))) {
            const PixelBytes p = unpackBytes(w);
            *out++ = p.c[0], *out++ = p.c[1], *out++ = p.c[2], *out++ = p.a;
        }
    return bytes;
}

void storePixelBytes(std::span<const std::uint8_t> bytes, Bitmap& bitmap) {
    const std::uint8_t* in = bytes.data();
    // bytes must hold four entries for every word of bitmap.words().
    for (std::uint32_t& w : bitmap.words()) {
        w = packBytes({{in[0], in[1], in[2]}, in[3]});
        in += 4;
    }
}

Image imageFromStraight(Bitmap bitmap) {
    if (bitmap.isEmpty()) return {};
    if (anyTranslucent(bitmap.words())) {
        premultiply(bitmap.words());
        // A bitmap marked as having no alpha is relabelled premultiplied-first, so the translucent
        // alpha just written is honoured.
        if (bitmap.alphaInfo() == AlphaInfo::None || bitmap.alphaInfo() == AlphaInfo::NoneSkipFirst ||
            bitmap.alphaInfo() == AlphaInfo::NoneSkipLast)
            bitmap.setAlphaInfo(AlphaInfo::PremultipliedFirst);
    }
    return Image(std::move(bitmap));
}

}  // namespace mugzap::imaging::filters
