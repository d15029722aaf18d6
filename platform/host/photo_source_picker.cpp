/*
 * Sends picker requests to the camera picker or the library picker, depending on whether a camera
 * is available.
 */
#include "platform/host/image_picker.h"

namespace mugzap {

bool PhotoSourcePicker::isSourceTypeAvailable(ImagePickerSourceType source) const {
    return source == ImagePickerSourceType::PhotoLibrary || cameraAvailable_();
}

void PhotoSourcePicker::present(ImagePickerSourceType source, std::weak_ptr<ImagePickerDelegate> delegate) {
    // A camera request made without a camera opens the library picker instead.
    if (source == ImagePickerSourceType::Camera && cameraAvailable_())
        camera_.present(ImagePickerSourceType::Camera, std::move(delegate));
    else library_.present(ImagePickerSourceType::PhotoLibrary, std::move(delegate));
}

}  // namespace mugzap
