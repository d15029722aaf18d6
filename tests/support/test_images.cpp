#include "tests/support/test_images.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <gtest/gtest.h>

namespace mugzap::test {

Bitmap distinctPixels(int width, int height) {
    Bitmap b(width, height, AlphaInfo::NoneSkipLast);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y,
                       {static_cast<std::uint8_t>(40 + 50 * x), static_cast<std::uint8_t>(30 + 60 * y),
                        static_cast<std::uint8_t>((x * 37 + y * 91) % 256), 255});
    return b;
}

Bitmap solid(int width, int height, Rgba colour) {
    Bitmap b(width, height, colour.a == 255 ? AlphaInfo::NoneSkipLast : AlphaInfo::PremultipliedLast);
    for (std::uint32_t& w : b.words()) w = Bitmap::packPixel(colour);
    return b;
}

int maxDifference(const Bitmap& a, const Bitmap& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            Rgba p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}) worst = std::max(worst, std::abs(d));
        }
    return worst;
}

std::vector<std::uint8_t> withExifOrientation(const std::vector<std::uint8_t>& jpeg, int exifOrientation) {
    // APP1 "Exif", a little-endian TIFF header and one IFD with one SHORT entry.
    const std::vector<std::uint8_t> tiff = {
        'I',
        'I',
        42,
        0,
        8,
        0,
        0,
        0,  // header, IFD at offset 8
        1,
        0,  // one entry
        0x12,
        0x01,
        3,
        0,
        1,
        0,
        0,
        0,  // orientation, SHORT, count 1
        static_cast<std::uint8_t>(exifOrientation),
        0,
        0,
        0,  // value
        0,
        0,
        0,
        0,  // no next IFD
    };
    std::vector<std::uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    const std::size_t length = app1.size() + 2;
    const std::uint8_t marker[] = {0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8),
                                   static_cast<std::uint8_t>(length)};
    // SOI, then the new segment, then the rest. Sized once and filled with copies: a chain of
    // inserts into a reserved vector trips a false -Wstringop-overflow in GCC 12 at -O3.
    std::vector<std::uint8_t> out(jpeg.size() + sizeof marker + app1.size());
    auto at = std::copy(jpeg.begin(), jpeg.begin() + 2, out.begin());
    at = std::copy(std::begin(marker), std::end(marker), at);
    at = std::copy(app1.begin(), app1.end(), at);
    std::copy(jpeg.begin() + 2, jpeg.end(), at);
    return out;
}

void expectDecodeErrors(std::span<const BadImageCase> cases) {
    for (const BadImageCase& c : cases) {
        auto decoded = decodeImage(c.data);
        ASSERT_FALSE(decoded.ok()) << c.name;
        EXPECT_EQ(decoded.error().domain, kImageErrorDomain) << c.name;
        EXPECT_EQ(decoded.error().code, static_cast<int>(c.code)) << c.name << ": " << decoded.error().description;
        EXPECT_FALSE(decoded.error().description.empty()) << c.name;
    }
}

}  // namespace mugzap::test
