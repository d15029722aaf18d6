#include <gtest/gtest.h>

#include <cmath>

#include "platform/faces/face_bounds.h"

namespace mugzap {
namespace {

TEST(HairlineToChinBox, UprightFaceGrowsOnlyUpwards) {
    const FaceLandmarks face{.box = {100, 200, 80, 80}, .leftEye = {120, 230}, .rightEye = {160, 230}};
    const Rect box = hairlineToChinBox(face);
    EXPECT_FLOAT_EQ(box.minX(), 100);
    EXPECT_FLOAT_EQ(box.width(), 80);
    EXPECT_FLOAT_EQ(box.maxY(), 280);  // the chin stays
    EXPECT_FLOAT_EQ(box.minY(), 200 - 80 * kForeheadFraction);
}

TEST(HairlineToChinBox, TiltedFaceGrowsTowardsTheTopOfItsHead) {
    struct Case {
        const char* name;
        Point rightEye;         // the left eye is at (0, 0), y downwards
        float expectedGrowthX;  // sign of the centre's horizontal move
        float expectedGrowthY;  // sign of the centre's vertical move
    };
    const Case cases[] = {
        {"leaning counter-clockwise as seen: head top to the left", {10, -10}, -1, -1},
        {"leaning clockwise as seen: head top to the right", {10, 10}, +1, -1},
        {"upside down: head top downwards", {-10, 0}, 0, +1},
        {"eyes on one spot: no tilt known, grows upwards", {0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FaceLandmarks face{.box = {-50, -50, 100, 100}, .leftEye = {0, 0}, .rightEye = c.rightEye};
        const Rect box = hairlineToChinBox(face);
        const auto sign = [](float v) { return std::fabs(v) < 1e-3f ? 0.0f : std::copysign(1.0f, v); };
        EXPECT_EQ(sign(box.midX()), c.expectedGrowthX);
        EXPECT_EQ(sign(box.midY()), c.expectedGrowthY);
        // The grown box always holds the detector's box.
        EXPECT_LE(box.minX(), -50.0f + 1e-3f);
        EXPECT_GE(box.maxX(), 50.0f - 1e-3f);
        EXPECT_LE(box.minY(), -50.0f + 1e-3f);
        EXPECT_GE(box.maxY(), 50.0f - 1e-3f);
    }
}

TEST(DetectedFaceFromLandmarks, FlipsIntoTheBottomLeftFrame) {
    // A 1000-pixel-high picture; the box's bottom edge 300 pixels from the top.
    const FaceLandmarks face{.box = {100, 200, 100, 100}, .leftEye = {130, 240}, .rightEye = {170, 240}};
    const DetectedFace detected = detectedFaceFromLandmarks(face, 1000);
    const float grownHeight = 100 * (1 + kForeheadFraction);
    EXPECT_FLOAT_EQ(detected.bounds.origin.x, 100);
    EXPECT_FLOAT_EQ(detected.bounds.origin.y, 700);  // 1000 - 300: the chin edge is the bottom
    EXPECT_FLOAT_EQ(detected.bounds.size.width, 100);
    EXPECT_FLOAT_EQ(detected.bounds.size.height, grownHeight);
    ASSERT_TRUE(detected.leftEyePosition && detected.rightEyePosition);
    EXPECT_EQ(*detected.leftEyePosition, (Point{130, 760}));
    EXPECT_EQ(*detected.rightEyePosition, (Point{170, 760}));
}

}  // namespace
}  // namespace mugzap
