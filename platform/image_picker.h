#pragma once
// The photo picker: the platform's way to choose a photo from the photo
// library (a file chooser on the desktop) or to take one with a camera.

#include <filesystem>
#include <memory>

namespace mugzap {

// Numbered as the picker numbers its sources.
enum class ImagePickerSourceType : int { PhotoLibrary = 0, Camera = 1 };

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    // The photo file the user chose (or took), not yet read.
    virtual void imagePickerDidFinishPickingFile(const std::filesystem::path& file) = 0;
    virtual void imagePickerDidCancel() {}
};

class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual bool isSourceTypeAvailable(ImagePickerSourceType source) const = 0;
    // Shows the picker for the source; the delegate, if still there, hears the outcome on the main thread.
    virtual void present(ImagePickerSourceType source, std::weak_ptr<ImagePickerDelegate> delegate) = 0;
};

}  // namespace mugzap
