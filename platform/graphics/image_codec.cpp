#include "platform/graphics/image_codec.h"

#include <algorithm>
#include <fstream>

namespace mugzap {

namespace codec_detail {
Error imageError(ImageErrorCode code, std::string description) {
    return Error{kImageErrorDomain, static_cast<int>(code), std::move(description)};
}
}  // namespace codec_detail

using codec_detail::imageError;

namespace {

bool startsWith(std::span<const std::uint8_t> data, std::initializer_list<std::uint8_t> magic) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

Result<Image> decodeImage(std::span<const std::uint8_t> data, const DecodeOptions& options) {
    if (data.empty()) return imageError(ImageErrorCode::Empty, "No image data");
    if (startsWith(data, {0xFF, 0xD8, 0xFF})) return codec_detail::decodeJpeg(data, options);
    if (startsWith(data, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return codec_detail::decodePng(data);
    return imageError(ImageErrorCode::NotAnImage, "Not a JPEG or PNG image");
}

Result<Image> readImageFile(const std::filesystem::path& path, const DecodeOptions& options) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return imageError(ImageErrorCode::Unreadable, "Cannot open " + path.string());
    // Devices and pipes never end (/dev/zero); a photo is a file of bounded size.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return imageError(ImageErrorCode::Unreadable, path.string() + " is not a regular file");
    const auto size = std::filesystem::file_size(path, error);
    if (error) return imageError(ImageErrorCode::Unreadable, "Cannot read " + path.string());
    if (size > kMaxImageFileBytes)
        return imageError(ImageErrorCode::TooLarge, path.string() + " is larger than " +
                                                        std::to_string(kMaxImageFileBytes / 1'000'000) + " MB");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that grew meanwhile is read as far as it was; one that shrank is what it is now.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return imageError(ImageErrorCode::Unreadable, "Cannot read " + path.string());
    auto image = decodeImage(bytes, options);
    if (!image) {
        Error e = image.error();
        e.description = path.string() + ": " + e.description;
        return e;
    }
    return image;
}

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
