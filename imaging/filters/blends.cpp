/*
 * Blends a second image into a base pixel by pixel. straightPair turns both into straight, upright
 * copies and checks that the partner is large enough. Then either a caller's byte-level function
 * runs over flat byte arrays, or blended runs a lambda over unpacked PixelBytes. The base copy is
 * changed in place and wrapped again by imageFromStraight, so premultiplication is redone only
 * when some alpha ends below 255. The partner is read only in its top-left area of the base's
 * size.
 */
#include "imaging/filters/blends.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/filters/pixel_bytes.h"
#include "platform/runtime/exceptions.h"

namespace mugzap::imaging::filters {

namespace {

std::pair<Bitmap, Bitmap> straightPair(const Image& image, const Image& other) {
    Bitmap base = straightCopy(image);
    // An empty base skips copying the partner, and the size check then passes because 0 < 0 is
    // false.
    Bitmap partner = base.isEmpty() ? Bitmap() : straightCopy(other);
    if (partner.width() < base.width() || partner.height() < base.height())
        throw InvalidArgumentException("The other image is smaller than the one it is blended into");
    return {std::move(base), std::move(partner)};
}

// The shared loop of the named blends: f(base, other) for every pixel of the base.
template <class F>
Image blended(const Image& image, const Image& other, F&& f) {
    auto [base, partner] = straightPair(image, other);
    if (base.isEmpty()) return {};
    for (int y = 0; y < base.height(); ++y) {
        std::uint32_t* row = base.row(y);
        const std::uint32_t* otherRow = partner.row(y);
        for (int x = 0; x < base.width(); ++x) {
            PixelBytes p = unpackBytes(row[x]);
            f(p, unpackBytes(otherRow[x]));
            row[x] = packBytes(p);
        }
    }
    return imageFromStraight(std::move(base));
}

}  // namespace

Image applyBlendFilter(const Image& image, const Image& other, BlendFunction function, void* context) {
    auto [base, partner] = straightPair(image, other);
    if (base.isEmpty()) return {};
    std::vector<std::uint8_t> bytes = pixelBytes(base, base.width(), base.height());
    // Both arrays cover the base's width × height, so one offset indexes the same pixel in each.
    const std::vector<std::uint8_t> otherBytes = pixelBytes(partner, base.width(), base.height());
    for (std::size_t offset = 0; offset < bytes.size(); offset += 4)
        function(bytes.data(), otherBytes.data(), offset, context);
    storePixelBytes(bytes, base);
    return imageFromStraight(std::move(base));
}

Image overlay(const Image& image, const Image& other) {
    return blended(image, other, [](PixelBytes& p, PixelBytes o) {
        const double alpha = o.a / 255.0;
        for (int i = 0; i < 3; ++i) {
            const float c = p.c[i], oc = o.c[i];
            // Above 128 this takes the screen form, else the multiply form. For example, c = 200
            // and oc = 100 give 255 − 2·55·155/255 ≈ 188, which is then mixed with c by the
            // partner's alpha.
            const float t = c > 128 ? 255 - 2 * (255 - c) * (255 - oc) / 255 : 2 * c * oc / 255;
            const auto limited = static_cast<int>(std::clamp(t, 0.0f, 255.0f));
            p.c[i] = clampByte(c * (1 - alpha) + alpha * limited);
        }
    });
}

Image mask(const Image& image, const Image& other) {
    // Only alpha changes here; imageFromStraight then premultiplies the unchanged colours by it.
    return blended(image, other, [](PixelBytes& p, PixelBytes o) { p.a = o.c[0]; });
}

Image merge(const Image& image, const Image& other) {
    return blended(image, other, [](PixelBytes& p, PixelBytes o) {
        const double alpha = o.a / 255.0;
        for (int i = 0; i < 3; ++i) p.c[i] = clampByte(o.c[i] * alpha + p.c[i] * (1 - alpha));
    });
}

}  // namespace mugzap::imaging::filters
