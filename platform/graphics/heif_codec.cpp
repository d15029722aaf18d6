// HEIC and AVIF through libheif. libheif applies the container's rotation and
// mirroring itself, so the decoded picture is always upright.
#include <libheif/heif.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "platform/graphics/image_codec.h"
#include "platform/graphics/pixel_math.h"

namespace mugzap {

using codec_detail::imageError;

namespace {

// One deleter is overloaded per libheif type, so a single HeifPtr template frees each object with
// its own release call.
struct HeifDeleter {
    void operator()(heif_context* c) const { heif_context_free(c); }
    void operator()(const heif_image_handle* h) const { heif_image_handle_release(h); }
    void operator()(const heif_image* i) const { heif_image_release(i); }
    void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
template <typename T>
using HeifPtr = std::unique_ptr<T, HeifDeleter>;

// Whether the top-level boxes announce more bytes than there are: libheif then
// reports only the box it misses, not that the file was cut short.
bool boxesRunPastEnd(std::span<const std::uint8_t> data) {
    std::size_t at = 0;
    // Each top-level box starts with a 4-byte big-endian size and a 4-byte type, so fewer than 8
    // remaining bytes end the walk.
    while (data.size() - at >= 8) {
        std::uint64_t size = std::uint64_t{data[at]} << 24 | std::uint64_t{data[at + 1]} << 16 |
                             std::uint64_t{data[at + 2]} << 8 | data[at + 3];
        if (size == 1) {  // a 64-bit size follows the type
            // The 64-bit size field is itself cut off.
            if (data.size() - at < 16) return true;
            size = 0;
            for (std::size_t i = 8; i < 16; ++i) size = size << 8 | data[at + i];
        }
        if (size == 0) return false;  // the box runs to the end of the file
        if (size < 8) return false;   // broken, not short
        // For example, a box announcing 1000 bytes at offset 24 of a 500-byte file marks the file
        // as short.
        if (size > data.size() - at) return true;
        at += static_cast<std::size_t>(size);
    }
    // Leftover bytes too few for a box header also count as cut short; ending exactly at the end
    // means the boxes fit.
    return at != data.size();
}

Error heifError(std::span<const std::uint8_t> data, const heif_error& error, const char* what) {
    const std::string description = std::string(what) + " HEIF: " + (error.message ? error.message : "unknown error");
    // Truncation is judged both from libheif's subcode and from the walk over the boxes, because
    // libheif may name only the missing box.
    if (error.subcode == heif_suberror_End_of_data || boxesRunPastEnd(data))
        return imageError(ImageErrorCode::Truncated, description);
    // A failed allocation is reported as a picture too large rather than as corrupt data.
    if (error.code == heif_error_Memory_allocation_error) return imageError(ImageErrorCode::TooLarge, description);
    return imageError(ImageErrorCode::Corrupt, description);
}

}  // namespace

namespace codec_detail {

bool looksLikeHeif(std::span<const std::uint8_t> data) {
    // An ISO media file starts with its ftyp box; libheif knows which brands it reads.
    if (data.size() < 12 || std::memcmp(data.data() + 4, "ftyp", 4) != 0) return false;
    // heif_check_filetype is given at most the first 64 bytes.
    const int length = static_cast<int>(std::min<std::size_t>(data.size(), 64));
    return heif_check_filetype(data.data(), length) != heif_filetype_no;
}

Result<Image> decodeHeif(std::span<const std::uint8_t> data) {
    HeifPtr<heif_context> context(heif_context_alloc());
    if (!context) return imageError(ImageErrorCode::TooLarge, "Out of memory reading HEIF");
    // The context reads straight from data without copying it, and data outlives the context,
    // which is freed when this function returns.
    if (heif_error e = heif_context_read_from_memory_without_copy(context.get(), data.data(), data.size(), nullptr);
        e.code != heif_error_Ok)
        return heifError(data, e, "Bad");
    heif_image_handle* rawHandle = nullptr;
    if (heif_error e = heif_context_get_primary_image_handle(context.get(), &rawHandle); e.code != heif_error_Ok)
        return heifError(data, e, "Bad");
    HeifPtr<const heif_image_handle> handle(rawHandle);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    // A primary image with a zero or negative side counts as having no pixels.
    if (width <= 0 || height <= 0) return imageError(ImageErrorCode::Empty, "HEIF without pixels");
    // The sides are multiplied in 64 bits so that large sides cannot overflow; for example, 20000
    // × 6000 = 120,000,000 exceeds the 100,000,000 limit.
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxDecodedPixels)
        return imageError(ImageErrorCode::TooLarge, "HEIF of " + std::to_string(width) + " x " +
                                                        std::to_string(height) + " pixels is larger than allowed");
    // The alpha flag decides the interleaving: RGBA gives 4 bytes per pixel and RGB gives 3,
    // matching channels below.
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    HeifPtr<heif_decoding_options> decoding(heif_decoding_options_alloc());
    heif_image* rawImage = nullptr;
    if (heif_error e =
            heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, decoding.get());
        e.code != heif_error_Ok)
        return heifError(data, e, "Corrupt");
    HeifPtr<const heif_image> image(rawImage);
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int outWidth = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int outHeight = heif_image_get_height(image.get(), heif_channel_interleaved);
    // The decoded plane must match the announced size, since the copy loop below trusts both.
    if (!plane || outWidth <= 0 || outHeight <= 0 || outWidth != width || outHeight != height)
        return imageError(ImageErrorCode::Corrupt, "Corrupt HEIF: no pixels of the announced size");
    // Opaque pictures are marked NoneSkipLast, while the loop still fills their alpha byte with
    // 0xFF.
    Bitmap bitmap(outWidth, outHeight, alpha ? AlphaInfo::PremultipliedLast : AlphaInfo::NoneSkipLast);
    const int channels = alpha ? 4 : 3;
    for (int y = 0; y < outHeight; ++y) {
        // stride is in bytes and may exceed width × channels, so each row is found from the plane
        // base.
        const std::uint8_t* in = plane + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint32_t* out = bitmap.row(y);
        for (int x = 0; x < outWidth; ++x, in += channels) {
            const std::uint32_t a = alpha ? in[3] : 0xFF;
            // Packs the pixel into the bitmap's word layout; for example, RGB bytes 10, 20, 30
            // without alpha give 0xFF0A141E.
            out[x] = a << 24 | std::uint32_t{in[0]} << 16 | std::uint32_t{in[1]} << 8 | in[2];
        }
    }
    // Bitmaps hold premultiplied pixels, so straight alpha is converted afterwards; the const_cast
    // is there because the query takes a non-const image.
    if (alpha && !heif_image_is_premultiplied_alpha(const_cast<heif_image*>(image.get()))) premultiply(bitmap.words());
    return Image(std::move(bitmap));
}

}  // namespace codec_detail

}  // namespace mugzap
