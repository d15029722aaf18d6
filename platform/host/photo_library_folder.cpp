/*
 * Saves pictures as PNG files under unique time-based names, and runs that save for the photo
 * library away from the main thread. savePictureInFolder encodes the picture, makes the folder and
 * searches for a free name, all synchronously. FolderPhotoLibrary hands that work to its
 * background runner and posts the outcome back through the main queue. There the saved handler
 * hears about the file before the completion hears about any error.
 */
#include <cerrno>
#include <ctime>
#include <string>

#include "platform/storage/files.h"
#include "platform/graphics/image_codec.h"
#include "platform/runtime/main_queue.h"
#include "platform/host/photo_library.h"
#include "platform/storage/xdg_dirs.h"

namespace mugzap {

namespace {

// Names tried per timestamp: the plain stem first, then "stem 2" and so on up to "stem 1000".
constexpr int kMaximumNameTries = 1000;

std::string timestampName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, "Mugzap %Y-%m-%d %H.%M.%S", &local);
    return text;
}

}  // namespace

Result<std::filesystem::path> savePictureInFolder(const Image& image, const std::filesystem::path& folder) {
    // PNG: the picture already went through JPEG once when it was rendered; a
    // second lossy pass would blur it and the watermark's lettering further.
    if (folder.empty()) return Error{kFileErrorDomain, ENOENT, "No pictures folder to save in"};
    // The picture is encoded before the folder is made, so a picture that cannot be encoded leaves
    // no new folder behind.
    auto png = pngRepresentation(image);
    if (!png) return png.error();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) return Error{kFileErrorDomain, made.value(), "Cannot make " + folder.string() + ": " + made.message()};
    const std::string stem = timestampName();
    for (int n = 1; n <= kMaximumNameTries; ++n) {
        // Appended piece by piece: GCC 12 takes "literal" + a temporary string for an
        // overlapping copy at -O3 (-Wrestrict).
        std::string name = stem;
        if (n > 1) name.append(" ").append(std::to_string(n));
        // n = 1 gives "<stem>.png"; n = 3 gives "<stem> 3.png".
        const auto path = folder / name.append(".png");
        auto error = writeNewFileAtomically(path, png.value());
        if (!error) return path;
        // Only EEXIST means the name is taken, so the next number is tried; any other failure ends
        // the search at once.
        if (error->code != EEXIST) return *error;
    }
    return Error{kFileErrorDomain, EEXIST, "No free file name for " + stem + " in " + folder.string()};
}

FolderPhotoLibrary::FolderPhotoLibrary(MainQueue& queue, Background background, std::filesystem::path folder)
    : queue_(queue), background_(std::move(background)), folder_(std::move(folder)) {}

std::filesystem::path FolderPhotoLibrary::defaultFolder() {
    const std::filesystem::path pictures = picturesDirectory();
    // An empty pictures directory stays empty, so saves fail with ENOENT instead of joining
    // "Mugzap" onto an empty path.
    return pictures.empty() ? pictures : pictures / "Mugzap";
}

void FolderPhotoLibrary::writeImageToSavedPhotosAlbum(const Image& image,
                                                      std::function<void(std::optional<Error>)> completion) {
    MainQueue* queue = &queue_;
    // The job captures copies of the image, the folder and the handler pointer, so it does not
    // read this object's members. A later setSavedHandler swaps saved_ without affecting a save
    // already under way. Only the queue's address is kept, so the MainQueue must outlive the job.
    background_([queue, image, folder = folder_, told = saved_, completion = std::move(completion)]() mutable {
        auto saved = savePictureInFolder(image, folder);
        std::optional<Error> error;
        if (!saved) error = saved.error();
        std::filesystem::path file = saved ? saved.value() : std::filesystem::path();
        queue->async([completion = std::move(completion), error, told, file] {
            // The saved handler is told only on success, and always before the completion runs.
            if (!error && told && *told) (*told)(file);
            completion(error);
        });
    });
}

}  // namespace mugzap
