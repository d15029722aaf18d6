// WebP, HEIC and AVIF files made with the libraries' own encoders (cwebp, heif-enc)
// from a 64 × 48 picture whose left half is red and right half blue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/graphics/image_codec.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

// Fixture folder given at build time; every fixture below is read from it.
const std::filesystem::path kFixtures = std::filesystem::path(MUGZAP_PLATFORM_FIXTURES);

// Reads the whole file as bytes. A missing file fails the test without stopping it and yields an
// empty vector, which the decoder then gets.
std::vector<std::uint8_t> fixture(const char* name) {
    std::ifstream in(kFixtures / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Largest absolute difference over the four channels, so one channel far off is enough to fail:
// {220,40,40,255} against {214,45,40,255} gives 6.
int channelDistance(Rgba a, Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// The two colours of the source picture's halves.
constexpr Rgba kRed{220, 40, 40, 255}, kBlue{40, 60, 200, 255};

TEST(ImageFormats, WebpHeicAndAvifDecodeUpright) {
    struct Case {
        const char* file;
        int tolerance;  // lossless WebP is exact; the others are lossy
    };
    for (const Case& c : {Case{"halves.webp", 0}, Case{"halves.heic", 24}, Case{"halves.avif", 24}}) {
        for (const bool fromFile : {false, true}) {
            // Each file is decoded both from its path and from bytes in memory, and both routes
            // must pass the same checks.
            auto decoded = fromFile ? readImageFile(kFixtures / c.file) : decodeImage(fixture(c.file));
            ASSERT_TRUE(decoded.ok()) << c.file << ": " << decoded.error().description;
            const Image& image = decoded.value();
            EXPECT_EQ(image.size(), (Size{64, 48})) << c.file;
            EXPECT_EQ(image.orientation(), ImageOrientation::Up) << c.file;
            // The picture is opaque, so no alpha is expected in the bitmap.
            EXPECT_EQ(image.bitmap().alphaInfo(), AlphaInfo::NoneSkipLast) << c.file;
            // Away from the edge between the halves, where lossy codecs blur.
            EXPECT_LE(channelDistance(image.bitmap().pixel(8, 24), kRed), c.tolerance) << c.file;
            EXPECT_LE(channelDistance(image.bitmap().pixel(56, 24), kBlue), c.tolerance) << c.file;
        }
    }
}

TEST(ImageFormats, WebpAlphaIsPremultiplied) {
    // 16 × 16: opaque red on the left, blue at half opacity on the right.
    auto decoded = decodeImage(fixture("alpha.webp"));
    ASSERT_TRUE(decoded.ok()) << decoded.error().description;
    const Bitmap& bitmap = decoded.value().bitmap();
    EXPECT_EQ(bitmap.alphaInfo(), AlphaInfo::PremultipliedLast);
    EXPECT_EQ(bitmap.pixel(2, 2), (Rgba{255, 0, 0, 255}));
    // Half-opaque blue is stored premultiplied: 255 × 128 / 255 gives 128 blue at alpha 128, and
    // one step is allowed for rounding.
    EXPECT_LE(channelDistance(bitmap.pixel(12, 2), Rgba{0, 0, 128, 128}), 1);
}

TEST(ImageFormats, WebpToBeFittedIsScaledAsItIsDecoded) {
    DecodeOptions options;
    options.minimumFitSide = 16;
    auto decoded = decodeImage(fixture("halves.webp"), options);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description;
    // A quarter of each side of the 64 × 48 fixture, keeping its 4:3 shape.
    EXPECT_EQ(decoded.value().size(), (Size{16, 12}));
}

// The lossless WebP with its VP8L header announcing another size.
std::vector<std::uint8_t> webpOfSize(int width, int height) {
    auto webp = fixture("halves.webp");
    // VP8L packs width − 1 in the low 14 bits and height − 1 in the next 14, little-endian from
    // byte 21 on. For 16384 × 16384 both are 16383, so bits is 0x0FFFFFFF; the last byte keeps its
    // top four bits, which hold no size.
    const std::uint32_t bits = static_cast<std::uint32_t>(width - 1) | static_cast<std::uint32_t>(height - 1) << 14;
    for (int i = 0; i < 4; ++i)
        webp[21 + i] = static_cast<std::uint8_t>((webp[21 + i] & (i == 3 ? 0xF0 : 0)) | bits >> (8 * i));
    return webp;
}

// The AVIF with every image spatial extent announcing width × height.
std::vector<std::uint8_t> avifOfSize(std::uint32_t width, std::uint32_t height) {
    auto avif = fixture("halves.avif");
    const std::string_view tag = "ispe";
    // Each ispe occurrence is patched; the search resumes one byte past the last match.
    for (auto at = std::search(avif.begin(), avif.end(), tag.begin(), tag.end()); at != avif.end();
         at = std::search(at + 1, avif.end(), tag.begin(), tag.end())) {
        auto field = at + 8;  // past the version and flags
        // Written big-endian, most significant byte first: 20000 becomes the bytes 00 00 4E 20.
        for (std::uint32_t value : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8) *field++ = static_cast<std::uint8_t>(value >> shift);
    }
    return avif;
}

TEST(ImageFormats, BadInputGivesAClearError) {
    const auto webp = fixture("halves.webp");
    const auto heic = fixture("halves.heic");
    const auto avif = fixture("halves.avif");
    auto corruptWebp = webp;
    // Bytes 0 to 24, the RIFF header and the VP8L size, are kept, so the size reads as valid and
    // only the data after it is spoiled.
    std::fill(corruptWebp.begin() + 25, corruptWebp.end(), 0xFF);
    auto corruptHeic = heic;
    // The length stays the same, so this is expected to read as corrupt, not truncated.
    std::fill(corruptHeic.end() - 200, corruptHeic.end(), 0x00);
    // The first half of the bytes, cut off mid-stream.
    auto half = [](const std::vector<std::uint8_t>& v) {
        return std::vector<std::uint8_t>(v.begin(), v.begin() + static_cast<long>(v.size() / 2));
    };

    const test::BadImageCase cases[] = {
        {"RIFF header of no size", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, ImageErrorCode::Corrupt},
        {"truncated WebP", half(webp), ImageErrorCode::Truncated},
        {"corrupt WebP", corruptWebp, ImageErrorCode::Corrupt},
        {"WebP of 16384 x 16384", webpOfSize(16384, 16384), ImageErrorCode::TooLarge},
        {"truncated HEIC", half(heic), ImageErrorCode::Truncated},
        {"HEIC with a corrupt picture", corruptHeic, ImageErrorCode::Corrupt},
        {"truncated AVIF", half(avif), ImageErrorCode::Truncated},
        {"AVIF of 20000 x 20000", avifOfSize(20000, 20000), ImageErrorCode::TooLarge},
        {"AVIF of 0 x 0", avifOfSize(0, 0), ImageErrorCode::Empty},
    };
    // Each case pairs its bytes with the error code they must give.
    test::expectDecodeErrors(cases);
}

}  // namespace
}  // namespace mugzap
