/*
 * Tests the model cache as the detector uses it. The first load from the shipped models writes two
 * cache files, and later loads read them and find the same three faces. Files that are halved,
 * bit-flipped or cut to a short header are rewritten in place with the same names. A cache folder
 * that cannot be made still lets loading succeed. A missing or non-bzip2 landmark model gives the
 * matching error code. The shared detector puts its cache under XDG_CACHE_HOME/mugzap.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/photo_fit.h"
#include "platform/faces/face_detection.h"
#include "tests/faces/same_faces.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

const std::filesystem::path kPhotos = MUGZAP_TEST_PHOTOS;

std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    // Directory order is unspecified, so the listing is sorted to let two listings be compared.
    std::sort(files.begin(), files.end());
    return files;
}

// One test walks the cache's whole life, since every cold load costs a second.
TEST(FaceModelCache, IsWrittenOnceAndThenServesTheSameModels) {
    if (!std::filesystem::is_directory(kPhotos)) GTEST_SKIP() << "no test photos at " << kPhotos;
    const Image photo = readPhotoForEditing(kPhotos / "nasa/Expedition_1_Crew.jpg").value();
    test::TemporaryDirectory temp;
    // Only the cache folder is set, so the model paths keep their defaults.
    const FaceModelLocations locations{.cacheDirectory = temp.path() / "cache"};

    auto fromShippedModels = FaceDetector::load(locations);
    ASSERT_TRUE(fromShippedModels.ok()) << fromShippedModels.error().description;
    const auto expected = fromShippedModels.value()->facesInImage(photo);
    ASSERT_EQ(expected.size(), 3u);
    const auto cacheFiles = filesIn(locations.cacheDirectory);
    // Exactly two entries means no temporary file was left after writing.
    ASSERT_EQ(cacheFiles.size(), 2u);  // the detector and the landmarks, no temporary files left

    auto fromCache = FaceDetector::load(locations);
    ASSERT_TRUE(fromCache.ok());
    test::expectSameFaces(fromCache.value()->facesInImage(photo), expected);

    // A damaged cache (here cut short) is not trusted: it is rebuilt from the shipped model.
    for (const auto& file : cacheFiles) std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
    auto afterDamage = FaceDetector::load(locations);
    ASSERT_TRUE(afterDamage.ok());
    test::expectSameFaces(afterDamage.value()->facesInImage(photo), expected);
    // Halved files grow back past 1000 bytes, which shows they were rewritten rather than only
    // skipped.
    for (const auto& file : cacheFiles) EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;

    // Damaged inside (one byte of every file flipped), or replaced by a few bytes of header:
    // still not trusted, and rebuilt rather than failing on every later start.
    for (bool flip : {true, false}) {
        for (const auto& file : cacheFiles) {
            std::fstream patch(file, std::ios::in | std::ios::out | std::ios::binary);
            // In the second pass one byte is written at offset 92 and the file is then truncated
            // to 92 bytes, leaving just a header and a few zeroed coordinates.
            patch.seekp(flip ? static_cast<std::streamoff>(std::filesystem::file_size(file) / 3) : 92);
            patch.put('\x7f');
            patch.close();
            if (!flip) std::filesystem::resize_file(file, 92);
        }
        auto afterPatch = FaceDetector::load(locations);
        ASSERT_TRUE(afterPatch.ok());
        test::expectSameFaces(afterPatch.value()->facesInImage(photo), expected);
        for (const auto& file : cacheFiles) EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;
        // Rebuilding reuses the same two file names and adds none.
        EXPECT_EQ(filesIn(locations.cacheDirectory), cacheFiles);
    }
}

TEST(FaceModelCache, AnUnwritableCacheOnlyCostsTime) {
    test::TemporaryDirectory temp;
    // A regular file stands where the cache's parent folder would be, so the cache folder cannot
    // be created.
    const std::filesystem::path blocker = temp.path() / "file";
    std::ofstream(blocker) << "not a folder";
    auto detector = FaceDetector::load({.cacheDirectory = blocker / "cache"});
    EXPECT_TRUE(detector.ok());
}

TEST(FaceModelLoading, ReportsAMissingOrDamagedModel) {
    test::TemporaryDirectory temp;
    struct Case {
        const char* name;
        const char* compressedContent;  // written as model.dat.bz2 when not null
        FaceDetectionErrorCode code;
    };
    const Case cases[] = {
        {"neither the model nor a compressed copy", nullptr, FaceDetectionErrorCode::ModelMissing},
        {"a compressed copy that is not bzip2", "plain text", FaceDetectionErrorCode::ModelCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so the .bz2 written for one case cannot be seen by the
        // other.
        const std::filesystem::path model = temp.path() / c.name / "model.dat";
        std::filesystem::create_directories(model.parent_path());
        if (c.compressedContent) std::ofstream(model.string() + ".bz2") << c.compressedContent;
        // No model.dat exists, so the outcome depends only on the compressed copy beside it.
        auto detector = FaceDetector::load({.landmarkModel = model, .cacheDirectory = temp.path() / "cache"});
        ASSERT_FALSE(detector.ok());
        EXPECT_EQ(detector.error().domain, kFaceDetectionErrorDomain);
        EXPECT_EQ(detector.error().code, static_cast<int>(c.code));
    }
}

TEST(SharedFaceDetector, LoadsOnceAndCachesUnderTheXdgCacheFolder) {
    test::TemporaryDirectory temp;
    ::setenv("XDG_CACHE_HOME", temp.path().c_str(), 1);
    auto first = FaceDetector::shared();
    ASSERT_TRUE(first.ok()) << first.error().description;
    auto second = FaceDetector::shared();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.value(), second.value());
    // The shared detector caches in the mugzap folder under XDG_CACHE_HOME, with the same two
    // files as an explicit cache folder.
    EXPECT_EQ(filesIn(temp.path() / "mugzap").size(), 2u);
}

}  // namespace
}  // namespace mugzap
