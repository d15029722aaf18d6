/*
 * Checks that a folder-backed photo library reports each written picture to its saved handler
 * before it calls the save's completion, and reports a failed save only through the completion.
 * Two cases run: a folder that can be created under the temporary home, and a folder whose parent
 * is a plain file, so creating it fails.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/host/photo_library.h"
#include "platform/runtime/main_queue.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/test_images.h"

namespace mugzap {
namespace {

// The saved handler hears of the file written, before the completion; of a failed save, nothing.
TEST(FolderPhotoLibrary, TellsWhereEachSavedPictureWent) {
    test::TemporaryDirectory home;
    // A regular file stands where the second case expects a directory, so that case's folder path
    // can never be created.
    std::ofstream(home.path() / "not-a-folder") << "x";
    struct Case {
        std::filesystem::path folder;
        bool saves;
    };
    for (const Case& c : {Case{home.path() / "Mugzap", true}, Case{home.path() / "not-a-folder" / "Mugzap", false}}) {
        MainQueue& queue = MainQueue::shared();
        FolderPhotoLibrary photos(
            queue, [](std::function<void()> work) { work(); }, c.folder);
        std::vector<std::string> heard;
        photos.setSavedHandler([&](const std::filesystem::path& file) {
            // Records "file" only if the reported path exists and lies directly in the case's
            // folder. The order of entries in the vector is how the test checks that this handler
            // ran before the completion.
            heard.push_back(std::filesystem::exists(file) && file.parent_path() == c.folder ? "file" : "elsewhere");
        });
        bool done = false;
        photos.writeImageToSavedPhotosAlbum(Image(test::solid(4, 3, {1, 2, 3, 255})), [&](std::optional<Error> error) {
            heard.push_back(error ? "failed" : "completed");
            done = true;
        });
        ASSERT_TRUE(queue.runUntil([&] { return done; }, 10));
        EXPECT_EQ(heard, c.saves ? (std::vector<std::string>{"file", "completed"}) : std::vector<std::string>{"failed"})
            << c.folder;
    }
}

}  // namespace
}  // namespace mugzap
