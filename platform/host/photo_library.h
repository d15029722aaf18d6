#pragma once
// The user's photo library: on Linux the "Mugzap" folder of the XDG pictures
// folder. Pictures are added as new files and never replace one.

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/runtime/error.h"
#include "platform/graphics/image.h"

namespace mugzap {

class MainQueue;

class PhotoLibrary {
public:
    virtual ~PhotoLibrary() = default;
    // Adds the picture; completion runs once on the main queue, with the error that stopped it, if any.
    virtual void writeImageToSavedPhotosAlbum(const Image& image,
                                              std::function<void(std::optional<Error>)> completion) = 0;
};

// Pictures as PNG files in a folder, written off the main thread.
class FolderPhotoLibrary : public PhotoLibrary {
public:
    using Background = std::function<void(std::function<void()>)>;
    FolderPhotoLibrary(MainQueue& queue, Background background, std::filesystem::path folder = defaultFolder());

    void writeImageToSavedPhotosAlbum(const Image& image,
                                      std::function<void(std::optional<Error>)> completion) override;

    // $XDG_PICTURES_DIR/Mugzap.
    static std::filesystem::path defaultFolder();
    const std::filesystem::path& folder() const { return folder_; }
    // Told, on the main queue before the completion, of every file written.
    void setSavedHandler(std::function<void(const std::filesystem::path&)> saved) {
        saved_ = std::make_shared<std::function<void(const std::filesystem::path&)>>(std::move(saved));
    }

private:
    MainQueue& queue_;
    Background background_;
    std::filesystem::path folder_;
    std::shared_ptr<std::function<void(const std::filesystem::path&)>> saved_;
};

// Writes the picture as a new PNG file in the folder (made when missing), named
// after the moment with a number added when that name is taken; returns its path.
Result<std::filesystem::path> savePictureInFolder(const Image& image, const std::filesystem::path& folder);

}  // namespace mugzap
