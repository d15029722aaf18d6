#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "app/photo_fit.h"
#include "imaging/rotation_methods.h"
#include "platform/faces/face_detection.h"
#include "tests/faces/same_faces.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

const std::filesystem::path kPhotos = MUGZAP_TEST_PHOTOS;

class FaceDetectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cache_ = new test::TemporaryDirectory;
        auto loaded = FaceDetector::load({.cacheDirectory = cache_->path()});
        ASSERT_TRUE(loaded.ok()) << loaded.error().description;
        detector_ = std::move(loaded).value().release();
    }
    static void TearDownTestSuite() {
        delete detector_;
        delete cache_;
    }
    void SetUp() override {
        if (!std::filesystem::is_directory(kPhotos)) GTEST_SKIP() << "no test photos at " << kPhotos;
        ASSERT_NE(detector_, nullptr);
    }

    static Image photo(const std::string& name) {
        auto image = readPhotoForEditing(kPhotos / name);
        EXPECT_TRUE(image.ok()) << name;
        return image.ok() ? image.value() : Image();
    }

    static inline test::TemporaryDirectory* cache_ = nullptr;
    static inline const FaceDetector* detector_ = nullptr;
};

double tilt(const DetectedFace& face) {
    if (!face.leftEyePosition || !face.rightEyePosition) return 0;
    return std::atan2(face.rightEyePosition->y - face.leftEyePosition->y,
                      face.rightEyePosition->x - face.leftEyePosition->x);
}

bool contains(const Rect& r, Point p) {
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

// Upright faces counted by eye on each photo (sideways and upside-down
// floating crew and faces hidden by more than half are not counted), and how
// many of them the detector finds today.
struct PhotoFaces {
    const char* photo;
    int uprightFaces;
    int found;
};

constexpr PhotoFaces kPhotoFaces[] = {
    {"nasa/Expedition_12_holiday_photo.jpg", 2, 2},
    {"nasa/Expedition_1_Crew.jpg", 3, 3},
    {"nasa/Expedition_2_Crew.jpg", 4, 4},
    {"nasa/Expedition_38_Crew.jpg", 2, 2},
    {"nasa/Expedition_3_Crew.jpg", 10, 10},
    // Missed: the grey-haired man turned three-quarters away and the boy behind.
    {"nasa/President_Obama_Calls_International_Space_Station.jpg", 6, 4},
    {"nasa/Prime_and_backup_crew_for_ISS_Expedition_13.jpg", 6, 6},
    {"nasa/STS-106.jpg", 7, 7},
    {"nasa/STS-131_and_Expedition_23_Group_Portrait.jpg", 8, 8},
    {"nasa/STS-98_Spacewalkers.jpg", 2, 2},
    {"voc/2007_007763.jpg", 7, 7},
    {"voc/2008_001009.jpg", 2, 2},
    {"voc/2008_001322.jpg", 3, 3},
    {"voc/2008_002079.jpg", 6, 6},
    {"voc/2008_002470.jpg", 6, 6},
    {"voc/2008_002506.jpg", 3, 3},
    {"voc/2008_004176.jpg", 7, 7},
    {"voc/2008_007676.jpg", 7, 7},
    {"voc/2009_004587.jpg", 2, 2},
};

TEST_F(FaceDetectionTest, FindsNineInTenUprightFacesAndNothingElse) {
    int upright = 0, found = 0;
    for (const PhotoFaces& expected : kPhotoFaces) {
        SCOPED_TRACE(expected.photo);
        const Image image = photo(expected.photo);
        const auto faces = detector_->facesInImage(image);
        // Equality rather than "at least": a false face hiding a missed one would pass otherwise.
        EXPECT_EQ(static_cast<int>(faces.size()), expected.found);
        const Rect picture(0, 0, static_cast<float>(image.pixelWidth()), static_cast<float>(image.pixelHeight()));
        for (const DetectedFace& face : faces) {
            ASSERT_TRUE(face.leftEyePosition && face.rightEyePosition);
            EXPECT_TRUE(contains(face.bounds, *face.leftEyePosition));
            EXPECT_TRUE(contains(face.bounds, *face.rightEyePosition));
            EXPECT_TRUE(contains(picture, *face.leftEyePosition));
            // The eyes lie near the middle of a hairline-to-chin box, not in its lower part (y upwards).
            EXPECT_GT(face.leftEyePosition->y, face.bounds.minY() + 0.4f * face.bounds.height());
            EXPECT_GT(face.bounds.width(), 20);
        }
        upright += expected.uprightFaces;
        found += static_cast<int>(faces.size());
    }
    EXPECT_GE(static_cast<double>(found) / upright, 0.9);
}

TEST_F(FaceDetectionTest, OneOrTwoThreadsFindTheSameFaces) {
    const Image image = photo("nasa/STS-106.jpg");
    test::expectSameFaces(detector_->facesInImage(image, 1), detector_->facesInImage(image, 2));
}

// The photo turned on screen by a known angle: every face's tilt, measured in
// the y-up frame, moves by that angle; counter-clockwise is positive.
TEST_F(FaceDetectionTest, TiltFollowsARotatedPhoto) {
    const Image upright = photo("nasa/Expedition_1_Crew.jpg");
    auto sortedTilts = [&](const Image& image) {
        auto faces = detector_->facesInImage(image);
        std::vector<double> tilts;
        for (const auto& face : faces) tilts.push_back(tilt(face));
        std::sort(tilts.begin(), tilts.end());
        return tilts;
    };
    const auto before = sortedTilts(upright);
    ASSERT_EQ(before.size(), 3u);
    for (double counterClockwiseDegrees : {15.0, -15.0}) {
        SCOPED_TRACE(counterClockwiseDegrees);
        const double turn = counterClockwiseDegrees * std::numbers::pi / 180;
        // The imaging operation turns clockwise on screen for positive angles.
        const auto after = sortedTilts(imaging::imageRotatedByRadians(upright, static_cast<float>(-turn)));
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i] - before[i], turn, 0.05);
    }
}

TEST_F(FaceDetectionTest, EmptyPicturesHaveNoFaces) {
    EXPECT_TRUE(detector_->facesInImage(Image()).empty());
    EXPECT_TRUE(detector_->facesInImage(Image(Bitmap(64, 64))).empty());
}

}  // namespace
}  // namespace mugzap
