/*
 * Checks the editor's face geometry helpers against hand-worked numbers. The eye-line angle feeds
 * an integer tag, and copy frames are enlarged or not depending on that tag. Detector bounds are
 * flipped into the editor's frame. Each source face in a group has all the other faces as its
 * targets, and the group's faces are ordered by their left edges.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "editor/face_geometry.h"

namespace mugzap::editor {
namespace {

// The tag is the angle in radians times 1000, truncated toward zero: 45° is 0.7854 rad, giving tag
// 785, and 90° is 1.5708 rad, giving tag 1570.
TEST(FaceGeometry, AnglesAndTags) {
    struct Case {
        Point left, right;
        int tag;
        double degrees;
    };
    const Case cases[] = {
        {{100, 200}, {160, 200}, 0, 0},     // eyes level
        {{100, 200}, {160, 260}, 785, 45},  // right eye higher by the eyes' distance
        {{100, 260}, {160, 200}, -785, -45},
        {{0, 0}, {1000, -0.9f}, 0, -0.0516},  // -0.0009 rad truncates toward zero, not to -1
        {{100, 100}, {100, 160}, 1570, 90},
    };
    for (const Case& c : cases) {
        const float theta = zaraAngle(c.left, c.right);
        EXPECT_EQ(angleTag(theta), c.tag) << c.right.x << "," << c.right.y;
        EXPECT_NEAR(theta * 180 / M_PI, c.degrees, 0.01);
    }
    // Without either eye there is no eye line, so the angle is 0.
    EXPECT_EQ(zaraAngle(std::nullopt, Point{1, 1}), 0);
    EXPECT_EQ(zaraAngle(Point{1, 1}, std::nullopt), 0);
    // -3.14159 × 1000 is -3141.59, and truncation gives -3141, not -3142.
    EXPECT_EQ(angleTag(-3.14159f), -3141);
}

TEST(FaceGeometry, RectangleAndCentreFromDetectorBounds) {
    // The y-up bounds become y-down: 1000 - 700 - 200 = 100. The centre is then (100 + 100, 100 +
    // 100).
    const Rect r = zaraRectangle(Rect(100, 700, 200, 200), 1000);
    EXPECT_EQ(r, Rect(100, 100, 200, 200));
    EXPECT_EQ(zaraCenter(r), (Point{200, 200}));
    // The centre is not rounded: 10.5 + 7/2 = 14 and 3 + 9/2 = 7.5.
    EXPECT_EQ(zaraCenter(Rect(10.5f, 3, 7, 9)), (Point{14, 7.5f}));
}

TEST(FaceGeometry, EvenSizes) {
    // Each odd side loses one pixel (201 becomes 200, 199 becomes 198), and even sides stay as
    // they are.
    EXPECT_EQ(makeImageSizeEven({201, 199}), (Size{200, 198}));
    EXPECT_EQ(makeImageSizeEven({200, 198}), (Size{200, 198}));
}

TEST(FaceGeometry, FacesAreNumberedLeftToRight) {
    std::vector<FaceFeature> faces = {
        {Rect(500, 0, 10, 10), {}, {}},
        {Rect(20, 5, 10, 10), {}, {}},
        {Rect(300, 1, 10, 10), {}, {}},
        {Rect(20, 9, 10, 10), {}, {}},  // same left edge as the second: keeps its place after it
    };
    // The sort is by origin.x and stable, so the order of x values is 20 (y 5), 20 (y 9), 300 and
    // 500.
    const auto sorted = sortedLeftToRight(faces);
    const float expectedY[] = {5, 9, 1, 0};
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i].bounds.origin.y, expectedY[i]) << i;
}

TEST(FaceGeometry, SourcesCycleAndTargetsAreTheOthers) {
    int source = 0;
    const int expected[] = {0, 1, 2, 0, 1};
    for (int s : expected) {
        EXPECT_EQ(source, s);
        // With 3 faces the index wraps from 2 back to 0.
        source = nextSource(source, 3);
    }
    // Targets are every index except the source, in ascending order.
    EXPECT_EQ(targetList(3, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(targetList(3, 1), (std::vector<int>{0, 2}));
    EXPECT_EQ(targetList(2, 1), (std::vector<int>{0}));
    EXPECT_EQ(copyTag(1), 10002);
    EXPECT_TRUE(isCopyTag(10001));
    // 3141 is the size of an angle tag (see -3141 above), and it must not be taken for a copy tag.
    EXPECT_FALSE(isCopyTag(3141));
}

// A tag is milliradians, so 88 gives 0.088 rad, or 5.042°. An enlarged frame is 10% larger about
// the same centre: 80 becomes 88, and the origin moves by 4.
TEST(FaceGeometry, CopiesAreEnlargedOnlyForSourcesLeaningMoreThanFiveDegrees) {
    struct Case {
        int sourceTag;
        Rect target;
        Rect frame;
    };
    const Case cases[] = {
        {88, {100, 100, 80, 80}, {96, 96, 88, 88}},    // 5.04 degrees
        {-88, {100, 100, 80, 80}, {96, 96, 88, 88}},   // the lean is taken by its size
        {87, {100, 100, 80, 80}, {100, 100, 80, 80}},  // 4.98 degrees
        {-87, {100, 100, 80, 80}, {100, 100, 80, 80}},
        {0, {100.3f, 50.6f, 80, 80}, {100, 50, 81, 81}},  // rounded out to whole points
    };
    for (const Case& c : cases) {
        const Point centre{c.target.midX(), c.target.midY()};
        EXPECT_EQ(copyFrame(c.sourceTag, c.target, centre), c.frame) << c.sourceTag;
    }
    EXPECT_NEAR(leanDegrees(88), 5.042, 0.001);
    EXPECT_NEAR(leanDegrees(87), 4.985, 0.001);
}

}  // namespace
}  // namespace mugzap::editor
