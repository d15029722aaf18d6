/*
 * Checks the geometry helpers: rectIntegral rounding outward to whole pixels, and AffineTransform
 * composition order, rotation direction, concat, inversion and rectangle bounding boxes.
 */
#include <gtest/gtest.h>

#include "platform/graphics/geometry.h"

namespace mugzap {
namespace {

// Both coordinates must be within 1e-4, which leaves room for float trigonometry with kPi.
void expectNear(Point p, float x, float y) {
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
}

TEST(RectIntegral, RoundsOutwardToWholePixels) {
    struct Case {
        Rect in, out;
    };
    // (0.5, 0.5, 1, 1) spans 0.5 to 1.5 and grows to 0 to 2. (-0.5, 2.2, 3, 0.5) spans x -0.5 to
    // 2.5 and y 2.2 to 2.7, giving (-1, 2, 4, 1).
    const Case cases[] = {
        {{0, 0, 1024, 682.666f}, {0, 0, 1024, 683}},
        {{0.5f, 0.5f, 1, 1}, {0, 0, 2, 2}},
        {{-0.5f, 2.2f, 3, 0.5f}, {-1, 2, 4, 1}},
        {{10, 20, 100, 50}, {10, 20, 100, 50}},
    };
    for (const Case& c : cases) EXPECT_EQ(rectIntegral(c.in), c.out);
}

TEST(AffineTransform, AppendedStepsActOnThePointFirst) {
    // Translate (W, H), then rotate by pi: a point is rotated first, then moved.
    AffineTransform t = AffineTransform::makeTranslation(30, 20).rotated(kPi);
    expectNear(t.apply(Point{0, 0}), 30, 20);
    expectNear(t.apply(Point{30, 20}), 0, 0);
    // (10, 0) rotates to (-10, 0), then moves by (30, 20) to (20, 20).
    expectNear(t.apply(Point{10, 0}), 20, 20);

    AffineTransform s = AffineTransform::makeTranslation(5, 0).scaled(-1, 1);
    // (2, 3) is mirrored to (-2, 3), then moved by (5, 0) to (3, 3).
    expectNear(s.apply(Point{2, 3}), 3, 3);
}

TEST(AffineTransform, PositiveAnglesTurnCounterClockwiseWithYUp) {
    expectNear(AffineTransform::makeRotation(kHalfPi).apply(Point{1, 0}), 0, 1);
}

TEST(AffineTransform, ConcatAndInvert) {
    AffineTransform a = AffineTransform::makeScale(2, 3).translated(1, 1);
    AffineTransform b = AffineTransform::makeRotation(0.3f);
    Point p{4, -2};
    // a.concat(b) applies a first and b second, as the stepwise computation on the next line
    // shows.
    Point viaBoth = a.concat(b).apply(p);
    Point stepwise = b.apply(a.apply(p));
    expectNear(viaBoth, stepwise.x, stepwise.y);
    expectNear(a.concat(b).inverted().apply(viaBoth), p.x, p.y);
}

TEST(AffineTransform, RectBoundingBox) {
    Rect r = AffineTransform::makeRotation(kHalfPi).apply(Rect(0, 0, 40, 20));
    EXPECT_NEAR(r.width(), 20, 1e-3f);
    EXPECT_NEAR(r.height(), 40, 1e-3f);
}

}  // namespace
}  // namespace mugzap
