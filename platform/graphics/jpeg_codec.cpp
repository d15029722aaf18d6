// JPEG through the TurboJPEG API of libjpeg-turbo.
#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/graphics/image_codec.h"
#include "platform/graphics/upright_bitmap.h"

namespace mugzap {

using codec_detail::imageError;

namespace {

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

struct TjBufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// The TurboJPEG pixel format whose bytes, read as one native word, are
// alpha, red, green, blue from the high byte down.
constexpr int kNativeArgbFormat = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;

// The smallest DCT scaling that keeps a fit into minimumFitSide × minimumFitSide
// sharp: both decoded sides at least as large as the fitted picture's.
tjscalingfactor chooseScaling(int width, int height, int minimumFitSide) {
    tjscalingfactor best{1, 1};
    if (minimumFitSide <= 0) return best;
    double longer = std::max(width, height);
    if (longer <= minimumFitSide) return best;
    double fit = minimumFitSide / longer;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom) continue;
        double scale = static_cast<double>(f.num) / f.denom;
        bool sharpEnough = TJSCALED(width, f) >= std::ceil(width * fit) && TJSCALED(height, f) >= std::ceil(height * fit);
        if (sharpEnough && scale < static_cast<double>(best.num) / best.denom) best = f;
    }
    return best;
}

// Adobe CMYK JPEGs store inverted inks.
void convertInvertedCmyk(const std::uint8_t* cmyk, Bitmap& out) {
    for (std::uint32_t& word : out.words()) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        cmyk += 4;
        word = Bitmap::packPixel({static_cast<std::uint8_t>(c * k / 255), static_cast<std::uint8_t>(m * k / 255),
                                  static_cast<std::uint8_t>(y * k / 255), 255});
    }
}

bool isTruncationWarning(const char* message) {
    return message && std::strstr(message, "Premature end") != nullptr;
}

}  // namespace

namespace codec_detail {

Result<Image> decodeJpeg(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    TjHandle tj(tjInitDecompress());
    if (!tj) return imageError(ImageErrorCode::Corrupt, "JPEG decoder could not start");
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data.data(), static_cast<unsigned long>(data.size()), &width, &height,
                            &subsampling, &colorspace) != 0)
        return imageError(ImageErrorCode::Corrupt, std::string("Bad JPEG header: ") + tjGetErrorStr2(tj.get()));
    if (width <= 0 || height <= 0) return imageError(ImageErrorCode::Corrupt, "JPEG without a frame header");
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxDecodedPixels)
        return imageError(ImageErrorCode::TooLarge, "JPEG of " + std::to_string(width) + " x " +
                                                        std::to_string(height) + " pixels is larger than allowed");

    const tjscalingfactor scaling = chooseScaling(width, height, options.minimumFitSide);
    const int outWidth = TJSCALED(width, scaling), outHeight = TJSCALED(height, scaling);
    Bitmap bitmap(outWidth, outHeight, AlphaInfo::NoneSkipLast);
    // LIMITSCANS stops progressive files built to make the decoder loop for ever.
    const int flags = TJFLAG_LIMITSCANS;
    const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
    std::vector<std::uint8_t> cmykPixels;
    int status;
    if (cmyk) {
        cmykPixels.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 4);
        status = tjDecompress2(tj.get(), data.data(), static_cast<unsigned long>(data.size()), cmykPixels.data(),
                               outWidth, 0, outHeight, TJPF_CMYK, flags);
    } else {
        status = tjDecompress2(tj.get(), data.data(), static_cast<unsigned long>(data.size()),
                               reinterpret_cast<unsigned char*>(bitmap.words().data()), outWidth, 0, outHeight,
                               kNativeArgbFormat, flags);
    }
    if (status != 0) {
        const char* message = tjGetErrorStr2(tj.get());
        // Warnings about stray bytes are common in camera files and harmless;
        // a file that stops short is not a picture we can show whole.
        if (tjGetErrorCode(tj.get()) == TJERR_FATAL)
            return imageError(ImageErrorCode::Corrupt, std::string("Corrupt JPEG: ") + message);
        if (isTruncationWarning(message)) return imageError(ImageErrorCode::Truncated, "Truncated JPEG");
    }
    if (cmyk) convertInvertedCmyk(cmykPixels.data(), bitmap);

    const ImageOrientation orientation = orientationFromExif(readExifOrientation(data));
    return Image(std::move(bitmap), 1, orientation);
}

}  // namespace codec_detail

Result<std::vector<std::uint8_t>> jpegRepresentation(const Image& image, float quality) {
    if (image.isNull() || image.bitmap().isEmpty()) return imageError(ImageErrorCode::Empty, "No pixels to encode");
    // The file carries no orientation tag, so the pixels must be upright.
    std::shared_ptr<const Bitmap> upright = uprightBitmap(image);
    // JPEG has no alpha: transparent parts come out black, as premultiplied pixels over black.
    TjHandle tj(tjInitCompress());
    if (!tj) return imageError(ImageErrorCode::EncodingFailed, "JPEG encoder could not start");
    const int q = std::clamp(static_cast<int>(std::lround(std::clamp(quality, 0.0f, 1.0f) * 100.0f)), 1, 100);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(tj.get(), reinterpret_cast<const unsigned char*>(upright->words().data()),
                                   upright->width(), 0, upright->height(), kNativeArgbFormat, &out, &size, TJSAMP_420,
                                   q, 0);
    std::unique_ptr<unsigned char, TjBufferDeleter> owned(out);
    if (status != 0)
        return imageError(ImageErrorCode::EncodingFailed, std::string("JPEG encoding failed: ") + tjGetErrorStr2(tj.get()));
    return std::vector<std::uint8_t>(owned.get(), owned.get() + size);
}

}  // namespace mugzap
