/*
 * Routes image bytes and files to the matching decoder. decodeImage chooses by the leading magic
 * bytes, and falls back to libheif's own check for ISO media files. readImageFile first vets the
 * path through openImageFile. It then either lets the PNG decoder stream a reduced picture from
 * the descriptor, or reads the whole file and hands it to decodeImage, prefixing any error with
 * the path. Every error shares one domain through imageError.
 */
#include "platform/graphics/image_codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mugzap {

namespace codec_detail {
Error imageError(ImageErrorCode code, std::string description) {
    return Error{kImageErrorDomain, static_cast<int>(code), std::move(description)};
}
}  // namespace codec_detail

using codec_detail::imageError;

namespace {

bool startsWith(std::span<const std::uint8_t> data, std::initializer_list<std::uint8_t> magic) {
    // Data shorter than the magic never matches.
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

Result<Image> decodeImage(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    if (data.empty()) return imageError(ImageErrorCode::Empty, "No image data");
    if (startsWith(data, {0xFF, 0xD8, 0xFF})) return codec_detail::decodeJpeg(data, options);
    if (startsWith(data, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return codec_detail::decodePng(data, options);
    // WebP is a RIFF container whose form type sits at bytes 8 to 11, so the 12-byte check keeps
    // the subspan in range.
    if (startsWith(data, {'R', 'I', 'F', 'F'}) && data.size() >= 12 &&
        startsWith(data.subspan(8), {'W', 'E', 'B', 'P'}))
        return codec_detail::decodeWebp(data, options);
    // HEIF is tried last because its signature starts at offset 4 and needs libheif to confirm the
    // brand.
    if (codec_detail::looksLikeHeif(data)) return codec_detail::decodeHeif(data);
    return imageError(ImageErrorCode::NotAnImage, "Not a JPEG, PNG, WebP, HEIC or AVIF image");
}

namespace {

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens the photo file into file, and says its size, or why it is no photo file.
Result<std::uint64_t> openImageFile(const std::filesystem::path& path, FileDescriptor& file) {
    // O_NONBLOCK: opening a pipe nobody writes to would otherwise wait forever.
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return imageError(ImageErrorCode::Unreadable, "Cannot open " + path.string() + ": " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return imageError(ImageErrorCode::Unreadable, "Cannot read " + path.string() + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode))
        return imageError(ImageErrorCode::Unreadable, path.string() + " is a folder, not a photo");
    // Devices and pipes never end (/dev/zero); a photo is a file of bounded size.
    if (!S_ISREG(info.st_mode)) return imageError(ImageErrorCode::Unreadable, path.string() + " is not a regular file");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Oversized files are refused before any read; for example, a 250,000,000-byte file is
    // reported as larger than 200 MB.
    if (size > kMaxImageFileBytes)
        return imageError(ImageErrorCode::TooLarge,
                          path.string() + " is larger than " + std::to_string(kMaxImageFileBytes / 1'000'000) + " MB");
    return size;
}

}  // namespace

std::optional<Error> checkImageFile(const std::filesystem::path& path) {
    FileDescriptor file{-1};
    auto size = openImageFile(path, file);
    // The descriptor closes when file goes out of scope, so the check leaves nothing open.
    if (!size) return size.error();
    return std::nullopt;
}

Result<Image> readImageFile(const std::filesystem::path& path, const DecodeOptions& options) {
    FileDescriptor file{-1};
    const auto opened = openImageFile(path, file);
    if (!opened) return opened.error();
    const std::uint64_t size = opened.value();
    // Successful results pass through unchanged, while errors get the path prefixed to their
    // description.
    auto withPath = [&path](Result<Image> image) -> Result<Image> {
        if (image) return image;
        Error e = image.error();
        e.description = path.string() + ": " + e.description;
        return e;
    };
    // A PNG that is to be fitted is read from the file as it is decoded, never whole.
    std::uint8_t magic[8] = {};
    // pread at offset 0 leaves the file position untouched, and a short read simply skips the
    // streaming path.
    if (options.minimumFitSide > 0 && ::pread(file.fd, magic, sizeof magic, 0) == sizeof magic &&
        startsWith(magic, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) {
        // An empty optional means the PNG is to be read whole, so the file is rewound, since the
        // streaming attempt may have moved the position, and the full read below takes over.
        if (auto reduced = codec_detail::readPngFileReduced(file.fd, options.minimumFitSide)) return withPath(*reduced);
        if (::lseek(file.fd, 0, SEEK_SET) != 0)
            return imageError(ImageErrorCode::Unreadable, "Cannot read " + path.string() + ": " + std::strerror(errno));
    }
    // size is bounded by kMaxImageFileBytes, so this allocation is bounded too.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that grew meanwhile is read as far as it was; one that shrank is what it is now.
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return imageError(ImageErrorCode::Unreadable, "Cannot read " + path.string() + ": " + std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Trims the buffer to the bytes actually read, in case the file shrank.
    bytes.resize(got);
    return withPath(decodeImage(bytes, options));
}

// EXIF 1, the 0 that readExifOrientation returns for a missing tag, and any value outside 2 to 8
// all map to Up.
ImageOrientation orientationFromExif(int exif) {
    switch (exif) {
        case 2: return ImageOrientation::UpMirrored;
        case 3: return ImageOrientation::Down;
        case 4: return ImageOrientation::DownMirrored;
        case 5: return ImageOrientation::LeftMirrored;
        case 6: return ImageOrientation::Right;
        case 7: return ImageOrientation::RightMirrored;
        case 8: return ImageOrientation::Left;
        default: return ImageOrientation::Up;
    }
}

}  // namespace mugzap
