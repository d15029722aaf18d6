// WebP through libwebp's advanced decoding API, which can scale while it
// decodes and tells a truncated file from a broken one.
#include <webp/decode.h>

#include <bit>
#include <string>

#include "platform/graphics/image_codec.h"

namespace mugzap {

using codec_detail::imageError;

namespace {

// libwebp's layouts whose bytes, read as one native word, hold alpha, red, green, blue from the high byte down.
constexpr WEBP_CSP_MODE kNativeArgb = std::endian::native == std::endian::little ? MODE_BGRA : MODE_ARGB;
// In these modes libwebp multiplies each colour by alpha itself, which matches a PremultipliedLast
// bitmap, so no separate premultiply pass follows the decode.
constexpr WEBP_CSP_MODE kNativePremultipliedArgb = std::endian::native == std::endian::little ? MODE_bgrA : MODE_Argb;

// The what argument ("Bad" or "Corrupt") says whether the header or the decode failed. Running out
// of memory is reported as TooLarge, and status codes without a case of their own are reported as
// Corrupt.
Error webpError(VP8StatusCode status, const char* what) {
    const std::string prefix = std::string(what) + " WebP";
    switch (status) {
        case VP8_STATUS_NOT_ENOUGH_DATA: return imageError(ImageErrorCode::Truncated, prefix + ": the data ends early");
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            return imageError(ImageErrorCode::Corrupt, prefix + ": unsupported feature (animated WebP?)");
        case VP8_STATUS_OUT_OF_MEMORY: return imageError(ImageErrorCode::TooLarge, prefix + ": out of memory");
        default: return imageError(ImageErrorCode::Corrupt, prefix + ": status " + std::to_string(status));
    }
}

// Owns the decoder configuration and frees its output buffer once on destruction; copying is
// deleted so that this happens only once.
struct WebpOutput {
    WebPDecoderConfig config{};
    WebpOutput() { WebPInitDecoderConfig(&config); }
    ~WebpOutput() { WebPFreeDecBuffer(&config.output); }
    WebpOutput(const WebpOutput&) = delete;
    WebpOutput& operator=(const WebpOutput&) = delete;
};

}  // namespace

namespace codec_detail {

// Reads the header, rejects empty or oversized pictures, picks a reduction factor, then decodes
// directly into the words of the returned bitmap.
Result<Image> decodeWebp(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    WebpOutput webp;
    WebPDecoderConfig& config = webp.config;
    if (const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &config.input); status != VP8_STATUS_OK)
        return webpError(status, "Bad");
    const int width = config.input.width, height = config.input.height;
    if (width <= 0 || height <= 0) return imageError(ImageErrorCode::Empty, "WebP without pixels");
    // The product is taken in 64 bits so that it cannot overflow int before the comparison.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxDecodedPixels)
        return imageError(ImageErrorCode::TooLarge, "WebP of " + std::to_string(width) + " x " +
                                                        std::to_string(height) + " pixels is larger than allowed");
    const bool alpha = config.input.has_alpha != 0;
    int outWidth = width, outHeight = height;
    // A picture that is only to be fitted is scaled as it is decoded, never held at full size.
    if (const int factor = reductionFactor(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                                           options.minimumFitSide);
        factor > 1) {
        // Rounded up so every source pixel falls within the output, e.g. width 1000 with factor 3
        // gives 334.
        outWidth = (width + factor - 1) / factor;
        outHeight = (height + factor - 1) / factor;
        // libwebp scales while decoding, so the full-size picture is never allocated.
        config.options.use_scaling = 1;
        config.options.scaled_width = outWidth;
        config.options.scaled_height = outHeight;
    }
    Bitmap bitmap(outWidth, outHeight, alpha ? AlphaInfo::PremultipliedLast : AlphaInfo::NoneSkipLast);
    config.output.colorspace = alpha ? kNativePremultipliedArgb : kNativeArgb;
    // Tells libwebp to write into the bitmap's memory instead of allocating its own buffer.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(bitmap.words().data());
    // A stride of four bytes per pixel assumes the bitmap's rows follow each other with no padding
    // between them.
    config.output.u.RGBA.stride = outWidth * 4;
    config.output.u.RGBA.size = bitmap.words().size_bytes();
    // A decode that stops early still reports Truncated, because webpError maps the status code
    // and not the prefix.
    if (const VP8StatusCode status = WebPDecode(data.data(), data.size(), &config); status != VP8_STATUS_OK)
        return webpError(status, "Corrupt");
    return Image(std::move(bitmap));
}

}  // namespace codec_detail

}  // namespace mugzap
