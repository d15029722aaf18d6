// PNG through libpng's simplified API, which reports errors in the image
// structure instead of jumping out of the caller.
#include <png.h>

#include <bit>
#include <string>

#include "platform/graphics/image_codec.h"
#include "platform/graphics/pixel_math.h"
#include "platform/graphics/upright_bitmap.h"

namespace mugzap {

using codec_detail::imageError;

namespace {

// libpng's layout whose bytes, read as one native word, hold alpha, red, green, blue from the high byte down.
constexpr png_uint_32 kNativeArgbFormat =
    std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

struct PngImage {
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

bool hasAlphaChannel(AlphaInfo info) {
    switch (info) {
        case AlphaInfo::PremultipliedLast:
        case AlphaInfo::PremultipliedFirst:
        case AlphaInfo::Last:
        case AlphaInfo::First:
        case AlphaInfo::Only: return true;
        default: return false;
    }
}

}  // namespace

namespace codec_detail {

Result<Image> decodePng(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.image, data.data(), data.size()))
        return imageError(ImageErrorCode::Corrupt, std::string("Bad PNG: ") + png.image.message);
    const png_uint_32 width = png.image.width, height = png.image.height;
    if (width == 0 || height == 0) return imageError(ImageErrorCode::Empty, "PNG without pixels");
    if (std::uint64_t{width} * height > kMaxDecodedPixels)
        return imageError(ImageErrorCode::TooLarge, "PNG of " + std::to_string(width) + " x " + std::to_string(height) +
                                                        " pixels is larger than allowed");
    // A picture that is only to be fitted is reduced as it is read, never held at full size.
    if (options.minimumFitSide > 0)
        if (auto reduced = decodePngReduced(data, options.minimumFitSide)) return *reduced;
    const bool alpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.image.format = kNativeArgbFormat;
    // 16-bit samples without a gAMA or sRGB chunk are sRGB like every other picture;
    // libpng would take them as linear light and wash them out.
    png.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    Bitmap bitmap(static_cast<int>(width), static_cast<int>(height),
                  alpha ? AlphaInfo::PremultipliedLast : AlphaInfo::NoneSkipLast);
    if (!png_image_finish_read(&png.image, nullptr, bitmap.words().data(), 0, nullptr))
        return imageError(ImageErrorCode::Corrupt, std::string("Corrupt PNG: ") + png.image.message);
    if (alpha) premultiply(bitmap.words());
    return Image(std::move(bitmap));
}

}  // namespace codec_detail

Result<std::vector<std::uint8_t>> pngRepresentation(const Image& image) {
    if (image.isNull() || image.bitmap().isEmpty()) return imageError(ImageErrorCode::Empty, "No pixels to encode");
    std::shared_ptr<const Bitmap> upright = uprightBitmap(image);
    const bool alpha = hasAlphaChannel(upright->alphaInfo());
    std::vector<std::uint32_t> straight(upright->words().begin(), upright->words().end());
    if (alpha) unpremultiply(straight);

    PngImage png;
    png.image.width = static_cast<png_uint_32>(upright->width());
    png.image.height = static_cast<png_uint_32>(upright->height());
    png.image.format = kNativeArgbFormat;
    std::vector<std::uint8_t> rgb;
    const void* pixels = straight.data();
    if (!alpha) {
        // Opaque pictures are written without an alpha channel.
        rgb.reserve(straight.size() * 3);
        for (std::uint32_t word : straight) {
            Rgba p = Bitmap::unpackPixel(word);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
        png.image.format = PNG_FORMAT_RGB;
        pixels = rgb.data();
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png.image, nullptr, &size, 0, pixels, 0, nullptr))
        return imageError(ImageErrorCode::EncodingFailed, std::string("PNG encoding failed: ") + png.image.message);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, pixels, 0, nullptr))
        return imageError(ImageErrorCode::EncodingFailed, std::string("PNG encoding failed: ") + png.image.message);
    out.resize(size);
    return out;
}

}  // namespace mugzap
