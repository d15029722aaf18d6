#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include "app/photo_fit.h"
#include "imaging/resize.h"
#include "imaging/rotation_methods.h"
#include "platform/faces/face_detection.h"
#include "tests/faces/face_labels.h"
#include "tests/faces/same_faces.h"
#include "tests/support/temporary_directory.h"

namespace mugzap {
namespace {

const std::filesystem::path kPhotos = MUGZAP_TEST_PHOTOS;
const std::filesystem::path kLabels = MUGZAP_FACE_LABELS;

class FaceDetectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto loaded = FaceDetector::shared();
        ASSERT_TRUE(loaded.ok()) << loaded.error().description;
        detector_ = loaded.value();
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

    static inline const FaceDetector* detector_ = nullptr;
};

// Counter-clockwise positive, in the detector's y-up frame.
double tilt(const DetectedFace& face) {
    if (!face.leftEyePosition || !face.rightEyePosition) return 0;
    return std::atan2(face.rightEyePosition->y - face.leftEyePosition->y,
                      face.rightEyePosition->x - face.leftEyePosition->x);
}

bool contains(const Rect& r, Point p) {
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

// The found face whose eyes lie within one eye distance of the label's (label y downwards).
const DetectedFace* faceAt(const std::vector<DetectedFace>& faces, const test::FaceLabel& label, float height) {
    const Point middle{(label.left.x + label.right.x) / 2, height - (label.left.y + label.right.y) / 2};
    const float span = std::hypot(label.right.x - label.left.x, label.right.y - label.left.y);
    for (const DetectedFace& face : faces) {
        if (!face.leftEyePosition || !face.rightEyePosition) continue;
        const Point m{(face.leftEyePosition->x + face.rightEyePosition->x) / 2,
                      (face.leftEyePosition->y + face.rightEyePosition->y) / 2};
        if (std::hypot(m.x - middle.x, m.y - middle.y) < span) return &face;
    }
    return nullptr;
}

// Every labelled upright face is found, with its eyes in the editor's order
// inside a hairline-to-chin box; nothing else is found.
TEST_F(FaceDetectionTest, FindsTheLabelledFacesAndNothingElse) {
    const auto photos = test::readFaceLabels(kLabels);
    ASSERT_GT(photos.size(), 20u);
    for (const test::LabelledPhoto& labelled : photos) {
        SCOPED_TRACE(labelled.name);
        const Image image = photo(labelled.name);
        const float height = static_cast<float>(image.pixelHeight());
        const auto faces = detector_->facesInImage(image);
        std::size_t matched = 0;
        for (const test::FaceLabel& label : labelled.faces) {
            const DetectedFace* face = faceAt(faces, label, height);
            if (label.optional) {
                matched += face != nullptr;
                continue;
            }
            ASSERT_NE(face, nullptr) << "face with eyes at " << label.left.x << "," << label.left.y;
            ++matched;
            EXPECT_LT(face->leftEyePosition->x, face->rightEyePosition->x);
            EXPECT_TRUE(contains(face->bounds, *face->leftEyePosition));
            EXPECT_TRUE(contains(face->bounds, *face->rightEyePosition));
            // The eyes lie near the middle of a hairline-to-chin box, not in its lower part (y upwards);
            // the lowest measured sit at about two fifths.
            EXPECT_GT(face->leftEyePosition->y, face->bounds.minY() + 0.38f * face->bounds.height());
            // About as tall as three and a half eye distances (more for a head turned aside);
            // the eyes of faces under about 60 pixels are too coarse to say.
            const float span = std::hypot(label.right.x - label.left.x, label.right.y - label.left.y);
            if (span >= 20) {
                EXPECT_NEAR(face->bounds.height() / span, 3.6, 1.5);
            }
        }
        EXPECT_EQ(faces.size(), matched);
    }
}

TEST_F(FaceDetectionTest, OneOrTwoThreadsFindTheSameFaces) {
    const Image image = photo("nasa/STS-106.jpg");
    test::expectSameFaces(detector_->facesInImage(image, 1), detector_->facesInImage(image, 2));
}

// More callers than copies of the networks: each waits its turn and finds what it finds alone.
TEST_F(FaceDetectionTest, CallersAtOnceFindWhatEachFindsAlone) {
    const std::vector<Image> images = {photo("nasa/STS-106.jpg"), photo("nasa/Expedition_1_Crew.jpg"),
                                       photo("nasa/STS-106.jpg")};
    std::vector<std::vector<DetectedFace>> alone, together(images.size());
    for (const Image& image : images) alone.push_back(detector_->facesInImage(image));
    {
        std::vector<std::jthread> callers;
        for (std::size_t i = 0; i < images.size(); ++i)
            callers.emplace_back([&, i] { together[i] = detector_->facesInImage(images[i], i == 1 ? 1 : 2); });
    }
    for (std::size_t i = 0; i < images.size(); ++i) test::expectSameFaces(together[i], alone[i]);
}

// The photo turned on screen by a known angle: every face's tilt, measured in
// the y-up frame, moves by that angle; counter-clockwise is positive.
TEST_F(FaceDetectionTest, TiltFollowsAPhotoTurnedByUpToThirtyDegrees) {
    for (const char* name : {"nasa/Expedition_1_Crew.jpg", "nasa/STS-106.jpg"}) {
        const Image upright = photo(name);
        auto sortedTilts = [&](const Image& image) {
            std::vector<double> tilts;
            for (const auto& face : detector_->facesInImage(image)) tilts.push_back(tilt(face));
            std::sort(tilts.begin(), tilts.end());
            return tilts;
        };
        const auto before = sortedTilts(upright);
        for (double counterClockwiseDegrees : {30.0, -30.0}) {
            SCOPED_TRACE(std::string(name) + " turned " + std::to_string(counterClockwiseDegrees));
            const double turn = counterClockwiseDegrees * std::numbers::pi / 180;
            // The imaging operation turns clockwise on screen for positive angles.
            const auto after = sortedTilts(imaging::imageRotatedByRadians(upright, static_cast<float>(-turn)));
            ASSERT_EQ(after.size(), before.size());
            // Both tilts are measured, each within about 2° (the median is under 2°), so up to 4° apart.
            for (std::size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(after[i] - before[i], turn, 0.07);
        }
    }
}

// Group photos turned by 30° whose faces YuNet alone scores too low to be
// sure of: each face is looked at again upright and all of them are found, nothing else.
TEST_F(FaceDetectionTest, FindsEveryFaceOfAGroupTurnedByThirtyDegrees) {
    for (const char* name : {"voc/2007_007763.jpg", "voc/2008_007676.jpg"}) {
        SCOPED_TRACE(name);
        const Image upright = photo(name);
        const std::size_t faces = detector_->facesInImage(upright).size();
        EXPECT_EQ(faces, 7u);
        const float counterClockwise = 30 * std::numbers::pi_v<float> / 180;
        // The imaging operation turns clockwise on screen for positive angles.
        EXPECT_EQ(detector_->facesInImage(imaging::imageRotatedByRadians(upright, -counterClockwise)).size(), faces);
    }
}

// One face filling the whole picture, larger than the face finder's own scale.
TEST_F(FaceDetectionTest, FindsAFaceThatFillsThePicture) {
    const Image group = photo("nasa/Expedition_1_Crew.jpg");
    const auto faces = detector_->facesInImage(group);
    ASSERT_FALSE(faces.empty());
    const Rect& b = faces.front().bounds;
    const float h = static_cast<float>(group.pixelHeight());
    const Image close = imaging::crop(group, Rect(b.minX() - b.width() * 0.1f, h - b.maxY() - b.height() * 0.1f,
                                                  b.width() * 1.2f, b.height() * 1.2f));
    const Image filled = fitPhotoForEditing(imaging::resizedImage(close, Size{1000, 1000}, InterpolationQuality::High));
    const auto found = detector_->facesInImage(filled);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_GT(found.front().bounds.width(), 600);
}

TEST_F(FaceDetectionTest, EmptyPicturesHaveNoFaces) {
    EXPECT_TRUE(detector_->facesInImage(Image()).empty());
    EXPECT_TRUE(detector_->facesInImage(Image(Bitmap(64, 64))).empty());
    EXPECT_TRUE(detector_->facesInImage(Image(Bitmap(1, 3000))).empty());
}

TEST(FaceModelLoading, MissingOrDamagedModelsAreReportedNotThrown) {
    test::TemporaryDirectory temp;
    const auto installed = defaultFaceModelLocations();
    const std::filesystem::path garbage = temp.path() / "garbage.onnx";
    std::ofstream(garbage) << "not a network";
    struct Case {
        const char* what;
        FaceModelLocations locations;
        FaceDetectionErrorCode code;
    };
    const Case cases[] = {
        {"no face finder",
         {.faceFinder = temp.path() / "absent.onnx", .eyeFinder = installed.eyeFinder},
         FaceDetectionErrorCode::ModelMissing},
        {"a folder for the eye finder",
         {.faceFinder = installed.faceFinder, .eyeFinder = temp.path()},
         FaceDetectionErrorCode::ModelMissing},
        {"a damaged face finder",
         {.faceFinder = garbage, .eyeFinder = installed.eyeFinder},
         FaceDetectionErrorCode::ModelCorrupt},
        {"the networks swapped",
         {.faceFinder = installed.eyeFinder, .eyeFinder = installed.faceFinder},
         FaceDetectionErrorCode::ModelCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto detector = FaceDetector::load(c.locations);
        ASSERT_FALSE(detector.ok());
        EXPECT_EQ(detector.error().domain, kFaceDetectionErrorDomain);
        EXPECT_EQ(detector.error().code, static_cast<int>(c.code));
    }
}

TEST(FaceModelLoading, TheSharedDetectorIsLoadedOnce) {
    auto first = FaceDetector::shared();
    ASSERT_TRUE(first.ok()) << first.error().description;
    auto second = FaceDetector::shared();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(first.value(), second.value());
}

}  // namespace
}  // namespace mugzap
