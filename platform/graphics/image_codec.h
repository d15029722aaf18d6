#pragma once
// Reading JPEG, PNG, WebP, HEIC and AVIF; writing JPEG and PNG. A decoded JPEG
// carries the orientation of its EXIF tag; encoded files are always written
// upright, with no orientation tag to go stale.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/runtime/error.h"
#include "platform/graphics/image.h"

namespace mugzap {

inline constexpr const char* kImageErrorDomain = "com.mugzap.image";

enum class ImageErrorCode : int {
    NotAnImage = 1,  // none of the formats we read
    Corrupt = 2,     // the decoder rejected the data
    Truncated = 3,   // the data ends before the picture does
    TooLarge = 4,    // more pixels than kMaxDecodedPixels, or a file beyond kMaxImageFileBytes
    Empty = 5,       // no data, or a picture without pixels
    Unreadable = 6,  // the file could not be read
    EncodingFailed = 7,
};

// The decoders refuse pictures with more pixels than this rather than allocate them.
inline constexpr std::uint64_t kMaxDecodedPixels = 100'000'000;
// readImageFile reads no file larger than this.
inline constexpr std::uint64_t kMaxImageFileBytes = 200'000'000;

struct DecodeOptions {
    // When positive, a JPEG may be decoded at a reduced size (1/2, 1/4, 1/8 ...),
    // and a PNG or WebP at 1/n, as long as both sides stay at least as large as a fit
    // into a square of this side would need. Zero decodes at full size.
    int minimumFitSide = 0;
};

// The media types and file-name patterns of the photos decodeImage reads, for choosers and drops.
inline constexpr const char* kReadableImageTypes[] = {"image/jpeg", "image/png",  "image/webp",
                                                      "image/heic", "image/heif", "image/avif"};
inline constexpr const char* kReadableImagePatterns[] = {"*.jpg",  "*.jpeg", "*.png", "*.webp",
                                                         "*.heic", "*.heif", "*.avif"};

Result<Image> decodeImage(std::span<const std::uint8_t> data, const DecodeOptions& options = {});
Result<Image> readImageFile(const std::filesystem::path& path, const DecodeOptions& options = {});
// Whether readImageFile could open the file at all: a readable regular file of bounded size.
std::optional<Error> checkImageFile(const std::filesystem::path& path);

// quality runs from 0 (smallest) to 1 (best), as the platform's JPEG representation takes it.
Result<std::vector<std::uint8_t>> jpegRepresentation(const Image& image, float quality);
Result<std::vector<std::uint8_t>> pngRepresentation(const Image& image);

// The orientation that an EXIF orientation value (1 ... 8) stands for; Up for anything else.
ImageOrientation orientationFromExif(int exifOrientation);

namespace codec_detail {
Error imageError(ImageErrorCode code, std::string description);
Result<Image> decodeJpeg(std::span<const std::uint8_t> data, const DecodeOptions& options);
Result<Image> decodePng(std::span<const std::uint8_t> data, const DecodeOptions& options);
Result<Image> decodeWebp(std::span<const std::uint8_t> data, const DecodeOptions& options);
// Whether the data starts like an ISO media file of a brand libheif reads (HEIC, AVIF ...).
bool looksLikeHeif(std::span<const std::uint8_t> data);
Result<Image> decodeHeif(std::span<const std::uint8_t> data);
// The largest whole reduction of a width × height picture that keeps a fit into
// minimumFitSide × minimumFitSide sharp: both reduced sides at least as large as the fit's.
int reductionFactor(std::uint64_t width, std::uint64_t height, int minimumFitSide);
// A PNG, in memory or read from the file as it goes, read a row at a time into a picture
// reduced by that factor; nothing when it is 1 and the picture is to be read whole.
std::optional<Result<Image>> decodePngReduced(std::span<const std::uint8_t> data, int minimumFitSide);
std::optional<Result<Image>> readPngFileReduced(int fd, int minimumFitSide);
// The EXIF orientation value of a JPEG, or 0 when it has none.
int readExifOrientation(std::span<const std::uint8_t> jpeg);
}  // namespace codec_detail

}  // namespace mugzap
