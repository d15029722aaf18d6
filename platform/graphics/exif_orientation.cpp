// Reads the orientation tag of a JPEG's EXIF block with libexif.
#include <libexif/exif-data.h>

#include <memory>

#include "platform/graphics/image_codec.h"

namespace mugzap::codec_detail {

namespace {
struct ExifDataDeleter {
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
}  // namespace

int readExifOrientation(std::span<const std::uint8_t> jpeg) {
    // libexif walks the JPEG markers itself to find the APP1 block.
    std::unique_ptr<ExifData, ExifDataDeleter> exif(
        exif_data_new_from_data(jpeg.data(), static_cast<unsigned int>(jpeg.size())));
    if (!exif) return 0;
    ExifEntry* entry = exif_data_get_entry(exif.get(), EXIF_TAG_ORIENTATION);
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2) return 0;
    return exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
}

}  // namespace mugzap::codec_detail
