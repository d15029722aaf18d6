#pragma once
// The photo picker: the platform's way to choose a photo from the photo
// library (a file chooser on the desktop) or to take one with a camera.

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/graphics/image.h"

namespace mugzap {

// Numbered as the picker numbers its sources.
enum class ImagePickerSourceType : int { PhotoLibrary = 0, Camera = 1 };

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    // The photo file the user chose, not yet read.
    virtual void imagePickerDidFinishPickingFile(const std::filesystem::path& file) = 0;
    // The photo the user took, already in memory.
    virtual void imagePickerDidFinishPickingImage(Image image) = 0;
    virtual void imagePickerDidCancel() {}
};

class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual bool isSourceTypeAvailable(ImagePickerSourceType source) const = 0;
    // Shows the picker for the source; the delegate, if still there, hears the outcome on the main thread.
    virtual void present(ImagePickerSourceType source, std::weak_ptr<ImagePickerDelegate> delegate) = 0;
};

// The picker with both sources: the library always, the camera while one is there
// (asked afresh each time, as cameras come and go); without one, the library.
class PhotoSourcePicker : public ImagePicker {
public:
    PhotoSourcePicker(std::function<bool()> cameraAvailable, ImagePicker& library, ImagePicker& camera)
        : cameraAvailable_(std::move(cameraAvailable)), library_(library), camera_(camera) {}
    bool isSourceTypeAvailable(ImagePickerSourceType source) const override;
    void present(ImagePickerSourceType source, std::weak_ptr<ImagePickerDelegate> delegate) override;

private:
    std::function<bool()> cameraAvailable_;
    ImagePicker& library_;
    ImagePicker& camera_;
};

}  // namespace mugzap
