/*
 * Tests image encoding and decoding. jpegRepresentation and pngRepresentation produce bytes, and
 * decodeImage turns bytes back into an Image with an orientation, size and alpha info.
 * readImageFile does the same from a path, after checking the kind and size of the file. Helpers
 * build inputs the encoders do not produce: JPEGs and PNGs with rewritten dimensions, a
 * progressive JPEG made through turbojpeg, and hand-built 16-bit grey and RGBA PNGs with zlib
 * compression and CRCs. Failures are checked through the ImageErrorCode in the error's code,
 * together with its description.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/graphics/image_codec.h"
#include "platform/graphics/upright_bitmap.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

using test::distinctPixels;
using test::maxDifference;

std::vector<std::uint8_t> encodeJpeg(const Bitmap& b, float quality = 0.95f) {
    // Quality runs from 0 to 1 here; the default of 0.95 matches the turbojpeg quality of 95 used
    // for the progressive encoding below.
    auto jpeg = jpegRepresentation(Image(b), quality);
    EXPECT_TRUE(jpeg.ok());
    return jpeg.value();
}

TEST(ImageCodec, JpegRoundTripKeepsSizeAndColours) {
    const Bitmap original = test::solid(64, 48, {200, 100, 50, 255});
    auto decoded = decodeImage(encodeJpeg(original));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().orientation(), ImageOrientation::Up);
    EXPECT_EQ(decoded.value().size(), (Size{64, 48}));
    // JPEG is lossy, so even a solid colour may come back a few levels off.
    EXPECT_LE(maxDifference(decoded.value().bitmap(), original), 3);
    // JPEG carries no alpha, so the decoded bitmap reports NoneSkipLast.
    EXPECT_EQ(decoded.value().bitmap().alphaInfo(), AlphaInfo::NoneSkipLast);
}

TEST(ImageCodec, JpegQualityTradesSizeForFidelity) {
    const Bitmap b = distinctPixels(5, 5);
    Bitmap noisy(200, 200);
    // Tiling the 5 x 5 pattern gives 200 x 200 of fine detail, where quality makes a clear
    // difference to the size.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) noisy.setPixel(x, y, b.pixel(x % 5, y % 5));
    EXPECT_LT(encodeJpeg(noisy, 0.2f).size(), encodeJpeg(noisy, 0.9f).size());
}

TEST(ImageCodec, PngRoundTripKeepsPremultipliedAlpha) {
    Bitmap b(3, 1, AlphaInfo::PremultipliedLast);
    b.setPixel(0, 0, {0, 0, 0, 0});
    // In premultiplied form each colour value is at most its alpha.
    b.setPixel(1, 0, {64, 32, 0, 128});
    b.setPixel(2, 0, {10, 200, 30, 255});
    auto png = pngRepresentation(Image(b));
    ASSERT_TRUE(png.ok());
    auto decoded = decodeImage(png.value());
    ASSERT_TRUE(decoded.ok());
    // PNG stores straight alpha, so undoing and redoing the premultiplication can shift a value by
    // one.
    EXPECT_LE(maxDifference(decoded.value().bitmap(), b), 1);
    EXPECT_EQ(decoded.value().bitmap().alphaInfo(), AlphaInfo::PremultipliedLast);
}

TEST(ImageCodec, OpaquePngHasNoAlpha) {
    auto png = pngRepresentation(Image(distinctPixels(4, 3)));
    ASSERT_TRUE(png.ok());
    auto decoded = decodeImage(png.value());
    ASSERT_TRUE(decoded.ok());
    // A PNG whose pixels are all opaque decodes without alpha and with exact values.
    EXPECT_EQ(decoded.value().bitmap().alphaInfo(), AlphaInfo::NoneSkipLast);
    EXPECT_EQ(maxDifference(decoded.value().bitmap(), distinctPixels(4, 3)), 0);
}

TEST(ImageCodec, ExifOrientationMapsOntoTheEightOrientations) {
    const std::vector<std::uint8_t> plain = encodeJpeg(distinctPixels(8, 4));
    // expected[n - 1] is the orientation for EXIF value n.
    const ImageOrientation expected[] = {
        ImageOrientation::Up,
        ImageOrientation::UpMirrored,
        ImageOrientation::Down,
        ImageOrientation::DownMirrored,
        ImageOrientation::LeftMirrored,
        ImageOrientation::Right,
        ImageOrientation::RightMirrored,
        ImageOrientation::Left,
    };
    for (int exif = 1; exif <= 8; ++exif) {
        auto decoded = decodeImage(test::withExifOrientation(plain, exif));
        ASSERT_TRUE(decoded.ok()) << exif;
        EXPECT_EQ(decoded.value().orientation(), expected[exif - 1]) << "EXIF " << exif;
        // The orientation is only reported, not applied, so the stored pixels stay 8 wide.
        EXPECT_EQ(decoded.value().pixelWidth(), 8);
    }
    // EXIF value 9 lies outside 1 to 8 and falls back to Up.
    EXPECT_EQ(decodeImage(test::withExifOrientation(plain, 9)).value().orientation(), ImageOrientation::Up);
}

TEST(ImageCodec, EncodedJpegIsUprightWithNoStaleOrientation) {
    const Bitmap stored = distinctPixels(6, 4);
    const Image turned(stored, 1, ImageOrientation::Right);
    auto decoded = decodeImage(jpegRepresentation(turned, 1.0f).value());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value().orientation(), ImageOrientation::Up);
    // The 6 x 4 bitmap turned Right was written as 4 x 6 pixels, so the file needs no orientation
    // tag.
    EXPECT_EQ(decoded.value().size(), (Size{4, 6}));
}

TEST(ImageCodec, ReducedDecodeStaysLargeEnoughForTheFit) {
    Bitmap big(1600, 1200, AlphaInfo::NoneSkipLast);
    const auto jpeg = encodeJpeg(big, 0.5f);
    struct Case {
        int fitSide, width, height;
    };
    // Scaled decoding goes in eighths; each case takes the smallest that stays large enough.
    const Case cases[] = {{0, 1600, 1200}, {1024, 1200, 900}, {800, 800, 600},   {400, 400, 300},
                          {300, 400, 300}, {199, 200, 150},   {2000, 1600, 1200}};
    for (const Case& c : cases) {
        auto decoded = decodeImage(jpeg, {.minimumFitSide = c.fitSide});
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value().pixelWidth(), c.width) << c.fitSide;
        EXPECT_EQ(decoded.value().pixelHeight(), c.height) << c.fitSide;
    }
}

// Overwrites the first frame header's height and width (baseline SOF0 or progressive SOF2).
std::vector<std::uint8_t> withJpegDimensions(std::vector<std::uint8_t> jpeg, int width, int height) {
    // Starts after the two-byte start marker and stops before the size fields could run past the
    // end. Height sits 5 bytes and width 7 bytes after the marker, two bytes each, high byte
    // first.
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8), jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8), jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    return jpeg;
}

// Overwrites the IHDR size and fixes its checksum, so only the size is wrong.
std::vector<std::uint8_t> withPngDimensions(std::vector<std::uint8_t> png, std::uint32_t width, std::uint32_t height) {
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // IHDR data begins at 16, after the 8-byte signature, 4-byte length and 4-byte type: width at
    // 16 and height at 20. Its CRC sits at 29 and covers the type and the 13 data bytes, the 17
    // bytes starting at 12.
    put(16, width);
    put(20, height);
    put(29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// A progressive JPEG of the bitmap, as cameras and web sites write them.
std::vector<std::uint8_t> encodeProgressiveJpeg(const Bitmap& b) {
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A pitch of 0 lets turbojpeg assume tightly packed rows. Each 32-bit word is passed as BGRA
    // bytes, with 4:2:0 chroma subsampling at quality 95.
    const int status = tjCompress2(tj, reinterpret_cast<const unsigned char*>(b.words().data()), b.width(), 0,
                                   b.height(), TJPF_BGRA, &out, &size, TJSAMP_420, 95, TJFLAG_PROGRESSIVE);
    EXPECT_EQ(status, 0);
    // The bytes are copied out so the turbojpeg buffer can be freed with tjFree.
    std::vector<std::uint8_t> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

// A 16-bit grey PNG with no gAMA, sRGB or iCCP chunk, every sample at value.
std::vector<std::uint8_t> sixteenBitGreyPng(std::uint16_t value) {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        // Each chunk is a length, a type, the data, then a CRC over the type and data, with every
        // number big-endian.
        const auto length = static_cast<std::uint32_t>(data.size());
        for (int i = 3; i >= 0; --i) png.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start)));
        for (int i = 3; i >= 0; --i) png.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    };
    chunk("IHDR", {0, 0, 0, 4, 0, 0, 0, 2, 16, 0, 0, 0, 0});
    std::vector<std::uint8_t> rows;
    // Two rows of four samples, each row led by filter byte 0 and each sample written high byte
    // first.
    for (int y = 0; y < 2; ++y) {
        rows.push_back(0);
        for (int x = 0; x < 4; ++x)
            rows.insert(rows.end(), {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
    }
    std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(rows.size())));
    uLongf length = static_cast<uLongf>(compressed.size());
    // compress writes a zlib stream, the form PNG's IDAT data uses, and length comes back as the
    // number of bytes written.
    compress(compressed.data(), &length, rows.data(), static_cast<uLong>(rows.size()));
    compressed.resize(length);
    chunk("IDAT", compressed);
    chunk("IEND", {});
    return png;
}

TEST(ImageCodec, SixteenBitPngsWithoutGammaAreSrgb) {
    // 64 * 257 = 16448 has both bytes equal to 64, so reducing to 8 bits without any gamma change
    // gives exactly 64 in each channel.
    auto decoded = decodeImage(sixteenBitGreyPng(64 * 257));
    ASSERT_TRUE(decoded.ok()) << decoded.error().description;
    // Pixel 3 of row 1 is the last pixel of the picture, so the check reaches the end of the
    // decoded data.
    const Rgba p = Bitmap::unpackPixel(decoded.value().bitmap().row(1)[3]);
    EXPECT_NEAR(p.r, 64, 1);
    EXPECT_NEAR(p.g, 64, 1);
    EXPECT_NEAR(p.b, 64, 1);
}

TEST(ImageCodec, ProgressiveJpegsDecodeWithinTheirOwnLimit) {
    const Bitmap pixels = distinctPixels(64, 48);
    const auto progressive = encodeProgressiveJpeg(pixels);
    auto decoded = decodeImage(progressive);
    ASSERT_TRUE(decoded.ok()) << decoded.error().description;
    // The same picture as its baseline encoding at the same quality, up to rounding.
    EXPECT_LE(maxDifference(decoded.value().bitmap(), decodeImage(encodeJpeg(pixels)).value().bitmap()), 4);
    // A few kilobytes that claim 36 million pixels would need all their coefficients in memory at once.
    auto claimed = decodeImage(withJpegDimensions(progressive, 6000, 6000));
    ASSERT_FALSE(claimed.ok());
    // The rewritten header alone leads to TooLarge rather than a truncation error.
    EXPECT_EQ(claimed.error().code, static_cast<int>(ImageErrorCode::TooLarge)) << claimed.error().description;
}

TEST(ImageCodec, PhotoFilesMustBeRegularAndOfBoundedSize) {
    auto device = readImageFile("/dev/zero");
    ASSERT_FALSE(device.ok());
    // A character device is not a regular file, so it is refused as Unreadable.
    EXPECT_EQ(device.error().code, static_cast<int>(ImageErrorCode::Unreadable));
    const auto folder = std::filesystem::temp_directory_path() / ("mugzap-huge-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto huge = folder / "huge.jpg";
    // The file starts with the same three bytes as the JPEG magic case below, and is then grown to
    // one byte over kMaxImageFileBytes.
    std::ofstream(huge) << "\xFF\xD8\xFF";
    std::filesystem::resize_file(huge, kMaxImageFileBytes + 1);  // sparse: no disk is used
    auto tooLarge = readImageFile(huge);
    // A pipe nobody writes to must not keep the reader waiting; a folder is no photo either.
    const auto fifo = folder / "fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The results are kept and checked after remove_all, so the folder is cleaned up even when a
    // check fails.
    auto pipe = readImageFile(fifo);
    auto directory = readImageFile(folder);
    std::filesystem::remove_all(folder);
    for (const auto* special : {&pipe, &directory}) {
        ASSERT_FALSE(special->ok());
        EXPECT_EQ(special->error().code, static_cast<int>(ImageErrorCode::Unreadable));
    }
    EXPECT_NE(directory.error().description.find("is a folder"), std::string::npos);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().code, static_cast<int>(ImageErrorCode::TooLarge));
}

TEST(ImageCodec, BadInputGivesAClearError) {
    const auto jpeg = encodeJpeg(distinctPixels(40, 30));
    // A third of a larger picture, closed with an end marker as if it were whole.
    auto thirdAndEnd = encodeJpeg(distinctPixels(240, 180));
    // Cutting the file to a third and appending an end marker makes it look complete.
    thirdAndEnd.resize(thirdAndEnd.size() / 3);
    thirdAndEnd.insert(thirdAndEnd.end(), {0xFF, 0xD9});
    const auto png = pngRepresentation(Image(distinctPixels(40, 30))).value();
    std::vector<std::uint8_t> corruptJpeg = jpeg;
    // Overwrites 36 bytes from offset 4 with zeros, inside the headers the decoder reads first.
    std::fill(corruptJpeg.begin() + 4, corruptJpeg.begin() + 40, 0x00);

    // A JPEG cut short is Truncated, while a PNG cut in half is Corrupt. A zero height is Corrupt
    // rather than TooLarge. 20000 x 20000 in either format is TooLarge.
    const test::BadImageCase cases[] = {
        {"empty", {}, ImageErrorCode::Empty},
        {"text", {'h', 'e', 'l', 'l', 'o'}, ImageErrorCode::NotAnImage},
        {"JPEG magic only", {0xFF, 0xD8, 0xFF}, ImageErrorCode::Corrupt},
        {"truncated JPEG",
         {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() * 2 / 3)},
         ImageErrorCode::Truncated},
        {"a third of a JPEG and an end marker", thirdAndEnd, ImageErrorCode::Truncated},
        {"corrupt JPEG header", corruptJpeg, ImageErrorCode::Corrupt},
        {"JPEG of 20000 x 20000", withJpegDimensions(jpeg, 20000, 20000), ImageErrorCode::TooLarge},
        {"JPEG of zero height", withJpegDimensions(jpeg, 40, 0), ImageErrorCode::Corrupt},
        {"truncated PNG", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}, ImageErrorCode::Corrupt},
        {"PNG of 20000 x 20000", withPngDimensions(png, 20000, 20000), ImageErrorCode::TooLarge},
    };
    test::expectDecodeErrors(cases);
}

// A straight-alpha RGBA PNG of the pixels, optionally Adam7-interlaced: each pass a sparse picture of its own.
std::vector<std::uint8_t> rgbaPng(int width, int height, bool interlaced, Rgba (*pixel)(int, int)) {
    struct Pass {
        int x0, y0, dx, dy;
    };
    // Each pass lists start x, start y, step x and step y; a PNG that is not interlaced has one
    // pass covering every pixel.
    const std::vector<Pass> passes = interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    std::vector<std::uint8_t> raw;
    for (const Pass& p : passes) {
        // A pass with no pixels in a small image contributes no rows at all, not even filter
        // bytes.
        if (p.x0 >= width || p.y0 >= height) continue;
        for (int y = p.y0; y < height; y += p.dy) {
            raw.push_back(0);  // no filter
            for (int x = p.x0; x < width; x += p.dx) {
                const Rgba c = pixel(x, y);
                raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
            }
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, const std::vector<std::uint8_t>& data) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const auto crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    auto be = [](int v) {
        return std::vector<std::uint8_t>{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                                         static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    };
    std::vector<std::uint8_t> header = be(width);
    for (auto b : be(height)) header.push_back(b);
    // Bit depth 8, colour type 6 for RGBA, compression and filter method 0, then the interlace
    // method.
    header.insert(header.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

// A picture that is only to be fitted is read into a whole-factor reduction, each pixel the
// mean of its block, interlaced or not; one that needs every pixel is read whole.
TEST(ImageCodec, PngToBeFittedIsReducedAsItIsRead) {
    // Channel values wrap at 256, and alpha stays between 159 and 255, so no pixel is fully
    // transparent.
    auto pixel = [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x ^ y),
                    static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(255 - (x + 2 * y) % 97)};
    };
    const int width = 2501, height = 1500;  // a ragged last column of blocks
    for (bool interlaced : {false, true}) {
        // The unary plus turns the capture-free lambda into the function pointer that rgbaPng
        // takes.
        const auto png = rgbaPng(width, height, interlaced, +pixel);
        auto reduced = decodeImage(png, DecodeOptions{.minimumFitSide = 1024});
        ASSERT_TRUE(reduced.ok()) << reduced.error().description;
        const Bitmap& bitmap = reduced.value().bitmap();
        // Halving keeps both sides at least as large as the fit into 1024 x 1024 needs; a third would not.
        ASSERT_EQ(bitmap.width(), 1251) << interlaced;
        ASSERT_EQ(bitmap.height(), 750) << interlaced;
        int worst = 0;
        // Every seventh row and fifth column of blocks is checked, a sample spread over the whole
        // image.
        for (int by = 0; by < bitmap.height(); by += 7) {
            for (int bx = 0; bx < bitmap.width(); bx += 5) {
                int sums[4] = {}, count = 0;
                // The expected value is the mean of each channel, premultiplied with rounding,
                // over the block's pixels; count drops to 2 in the ragged last column.
                for (int y = by * 2; y < std::min(by * 2 + 2, height); ++y)
                    for (int x = bx * 2; x < std::min(bx * 2 + 2, width); ++x, ++count) {
                        const Rgba c = pixel(x, y);
                        sums[0] += (c.r * c.a + 127) / 255;
                        sums[1] += (c.g * c.a + 127) / 255;
                        sums[2] += (c.b * c.a + 127) / 255;
                        sums[3] += c.a;
                    }
                const Rgba got = bitmap.pixel(bx, by);
                const int values[4] = {got.r, got.g, got.b, got.a};
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(values[c] - (sums[c] + count / 2) / count));
            }
        }
        EXPECT_LE(worst, 1) << (interlaced ? "interlaced" : "not interlaced");
        // Without a fit side the same PNG decodes at full size.
        EXPECT_EQ(decodeImage(png).value().size(), (Size{width, height}));

        // Read from the file as it goes: the same picture; a file cut short is an error naming it.
        const auto file =
            std::filesystem::temp_directory_path() / ("mugzap-big-" + std::to_string(::getpid()) + ".png");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        auto fromFile = readImageFile(file, DecodeOptions{.minimumFitSide = 1024});
        // Halving the file cuts into the image data; the result is checked after the file is
        // removed.
        std::filesystem::resize_file(file, png.size() / 2);
        auto cutShort = readImageFile(file, DecodeOptions{.minimumFitSide = 1024});
        std::filesystem::remove(file);
        ASSERT_TRUE(fromFile.ok()) << fromFile.error().description;
        EXPECT_EQ(test::maxDifference(fromFile.value().bitmap(), bitmap), 0);
        ASSERT_FALSE(cutShort.ok());
        EXPECT_EQ(cutShort.error().code, static_cast<int>(ImageErrorCode::Corrupt));
        // The error description names the file that was cut short.
        EXPECT_NE(cutShort.error().description.find(file.string()), std::string::npos);
    }
}

TEST(ImageCodec, MissingFileIsUnreadable) {
    auto decoded = readImageFile("/nonexistent/photo.jpg");
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().code, static_cast<int>(ImageErrorCode::Unreadable));
}

TEST(ImageCodec, NothingToEncode) {
    EXPECT_FALSE(jpegRepresentation(Image(), 0.8f).ok());
    // An empty Image and a bitmap 0 pixels wide both have nothing to encode.
    EXPECT_FALSE(pngRepresentation(Image(Bitmap(0, 5))).ok());
}

TEST(ImageCodec, RealCameraPhotoDecodes) {
    const std::filesystem::path sample = std::filesystem::path(MUGZAP_ASSETS) / "sample.jpg";
    auto photo = readImageFile(sample);
    ASSERT_TRUE(photo.ok()) << photo.error().description;
    // The sample asset is expected to decode at 3072 x 2048.
    EXPECT_EQ(photo.value().size(), (Size{3072, 2048}));
}

}  // namespace
}  // namespace mugzap
