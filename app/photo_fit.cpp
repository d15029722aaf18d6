/*
 * Brings a photo to the editor's working size. The file is decoded with a hint to keep at least
 * 1024 pixels on a side. It is then fitted into 1024 × 1024 with its aspect kept or, when it
 * already fits, only turned upright.
 */
#include "app/photo_fit.h"

#include "imaging/resize.h"
#include "imaging/rotation_methods.h"

namespace mugzap {

Image fitPhotoForEditing(const Image& photo) {
    const Size size = photo.size();
    const float side = static_cast<float>(kLargestPhotoSide);
    // Either side over the limit triggers the fit. For example, a 3000 × 2000 photo comes out at
    // about 1024 × 683.
    if (size.width > side || size.height > side)
        return imaging::resizedImageWithContentMode(photo, imaging::ContentMode::ScaleAspectFit, {side, side},
                                                    InterpolationQuality::High);
    // Small enough already: only turn it upright.
    return imaging::scaleAndRotateImage(photo, kLargestPhotoSide);
}

Result<Image> readPhotoForEditing(const std::filesystem::path& path) {
    auto photo = readImageFile(path, DecodeOptions{.minimumFitSide = kLargestPhotoSide});
    // A decode failure is passed on unchanged as the result's error.
    if (!photo) return photo.error();
    return fitPhotoForEditing(photo.value());
}

}  // namespace mugzap
