// JPEG through libjpeg-turbo: decoding through the libjpeg API, whose warnings
// come with their codes, encoding through the TurboJPEG API.
#include <turbojpeg.h>
// jpeglib.h needs FILE and size_t first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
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
        bool sharpEnough =
            TJSCALED(width, f) >= std::ceil(width * fit) && TJSCALED(height, f) >= std::ceil(height * fit);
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

// Progressive files keep every coefficient of the whole picture until the last
// scan; those of a file we decode fit in this, and libjpeg gets a little more
// for its other buffers.
constexpr std::uint64_t kMaxCoefficientBytes = 100'000'000;
constexpr std::uint64_t kMaxDecoderMemory = kMaxCoefficientBytes + 16'000'000;
// A real progressive file has about ten scans; hundreds only make the decoder loop.
constexpr int kMaxScans = 100;

// libjpeg reports through these callbacks: an error jumps back to the decoder,
// a warning is noted by its code (the texts differ from version to version).
struct ErrorManager {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
    bool truncated = false;
    bool tooManyScans = false;
    char message[JMSG_LENGTH_MAX] = {};
};

ErrorManager& errorsOf(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

extern "C" void jumpBackOnError(j_common_ptr info) {
    ErrorManager& errors = errorsOf(info);
    info->err->format_message(info, errors.message);
    std::longjmp(errors.jump, 1);
}

extern "C" void noteWarning(j_common_ptr info, int level) {
    // Level -1 is a warning about the data; higher levels are trace messages.
    if (level != -1) return;
    const int code = info->err->msg_code;
    // The data ended (JWRN_JPEG_EOF), or a marker came where more picture should
    // have (JWRN_HIT_MARKER): either way the picture stops short.
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) errorsOf(info).truncated = true;
}

extern "C" void countScans(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        errorsOf(info).tooManyScans = true;
        std::snprintf(errorsOf(info).message, sizeof errorsOf(info).message, "more than %d scans", kMaxScans);
        std::longjmp(errorsOf(info).jump, 1);
    }
}

// The decompressor, destroyed on every way out.
struct Decompressor {
    jpeg_decompress_struct info{};
    ErrorManager errors;
    jpeg_progress_mgr progress{};
    Decompressor() {
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jumpBackOnError;
        errors.manager.emit_message = noteWarning;
        progress.progress_monitor = countScans;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

// The bytes of all coefficients of the picture whose header d has read: 64 of
// 2 bytes a block, each component in blocks of its own sampling.
std::uint64_t coefficientBytes(const jpeg_decompress_struct& info) {
    int maxH = 1, maxV = 1;
    for (int i = 0; i < info.num_components; ++i) {
        maxH = std::max(maxH, info.comp_info[i].h_samp_factor);
        maxV = std::max(maxV, info.comp_info[i].v_samp_factor);
    }
    auto blocks = [](std::uint64_t size, int factor, int maxFactor) {
        const std::uint64_t samples = (size * static_cast<std::uint64_t>(factor) + maxFactor - 1) / maxFactor;
        return (samples + 7) / 8;
    };
    std::uint64_t total = 0;
    for (int i = 0; i < info.num_components; ++i)
        total += blocks(info.image_width, info.comp_info[i].h_samp_factor, maxH) *
                 blocks(info.image_height, info.comp_info[i].v_samp_factor, maxV) * 64 * 2;
    return total;
}

// The two calls into libjpeg. Each returns false with d.errors.message set when
// libjpeg gave up; only trivially destructible objects live between its setjmp and
// libjpeg's frames, which are all that the jump leaves.
bool readHeader(Decompressor& d, std::span<const std::uint8_t> data) {
    if (setjmp(d.errors.jump) != 0) return false;
    jpeg_create_decompress(&d.info);
    d.info.progress = &d.progress;
    // Beyond this libjpeg fails rather than allocates (it has no backing store).
    d.info.mem->max_memory_to_use = static_cast<long>(kMaxDecoderMemory);
    jpeg_mem_src(&d.info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d.info, TRUE);
    return true;
}

bool decodeRows(Decompressor& d, tjscalingfactor scaling, bool cmyk, std::uint8_t* pixels, std::size_t rowBytes,
                unsigned rows) {
    if (setjmp(d.errors.jump) != 0) return false;
    d.info.scale_num = static_cast<unsigned>(scaling.num);
    d.info.scale_denom = static_cast<unsigned>(scaling.denom);
    d.info.out_color_space =
        cmyk ? JCS_CMYK : (std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB);
    jpeg_start_decompress(&d.info);
    if (d.info.output_height != rows || d.info.output_width * 4 != rowBytes) {
        std::snprintf(d.errors.message, sizeof d.errors.message, "unexpected output size");
        return false;
    }
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = pixels + rowBytes * d.info.output_scanline;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}  // namespace

namespace codec_detail {

Result<Image> decodeJpeg(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    Decompressor d;
    if (!readHeader(d, data))
        return imageError(ImageErrorCode::Corrupt, std::string("Bad JPEG header: ") + d.errors.message);
    const int width = static_cast<int>(d.info.image_width), height = static_cast<int>(d.info.image_height);
    if (width <= 0 || height <= 0) return imageError(ImageErrorCode::Corrupt, "JPEG without a frame header");
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    const bool progressive = jpeg_has_multiple_scans(&d.info);
    if (pixels > kMaxDecodedPixels || (progressive && coefficientBytes(d.info) > kMaxCoefficientBytes))
        return imageError(ImageErrorCode::TooLarge, std::string(progressive ? "Progressive JPEG" : "JPEG") + " of " +
                                                        std::to_string(width) + " x " + std::to_string(height) +
                                                        " pixels is larger than allowed");
    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;

    const tjscalingfactor scaling = chooseScaling(width, height, options.minimumFitSide);
    const int outWidth = TJSCALED(width, scaling), outHeight = TJSCALED(height, scaling);
    Bitmap bitmap(outWidth, outHeight, AlphaInfo::NoneSkipLast);
    std::vector<std::uint8_t> cmykPixels;
    std::uint8_t* out = reinterpret_cast<std::uint8_t*>(bitmap.words().data());
    if (cmyk) {
        cmykPixels.resize(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 4);
        out = cmykPixels.data();
    }
    const bool decoded =
        decodeRows(d, scaling, cmyk, out, static_cast<std::size_t>(outWidth) * 4, static_cast<unsigned>(outHeight));
    // Warnings about stray bytes are common in camera files and harmless;
    // a file that stops short is not a picture we can show whole.
    if (d.errors.truncated) return imageError(ImageErrorCode::Truncated, "Truncated JPEG");
    if (!decoded) return imageError(ImageErrorCode::Corrupt, std::string("Corrupt JPEG: ") + d.errors.message);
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
    const int status =
        tjCompress2(tj.get(), reinterpret_cast<const unsigned char*>(upright->words().data()), upright->width(), 0,
                    upright->height(), kNativeArgbFormat, &out, &size, TJSAMP_420, q, 0);
    std::unique_ptr<unsigned char, TjBufferDeleter> owned(out);
    if (status != 0)
        return imageError(ImageErrorCode::EncodingFailed,
                          std::string("JPEG encoding failed: ") + tjGetErrorStr2(tj.get()));
    return std::vector<std::uint8_t>(owned.get(), owned.get() + size);
}

}  // namespace mugzap
