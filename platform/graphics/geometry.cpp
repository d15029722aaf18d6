/*
 * Implements the rectangle rounding and clipping helpers and the affine transform algebra declared
 * alongside them. Rectangles are read through minX/maxX, so negative sizes work. Transforms
 * combine through concat, and each append operation puts its new step on the left so that it acts
 * on a point first.
 */
#include "platform/graphics/geometry.h"

#include <algorithm>

namespace mugzap {

Rect rectIntegral(const Rect& r) {
    // A zero-sized rectangle keeps its floored origin and stays zero-sized rather than growing to
    // a pixel; for example, (1.5, 2.7, 0, 5) becomes (1, 2, 0, 0).
    if (r.isEmpty()) return Rect(std::floor(r.minX()), std::floor(r.minY()), 0, 0);
    float x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
    // Example: (0.5, 1.2, 2, 1) has x0 = 0, x1 = ceil(2.5) = 3, y0 = 1 and y1 = ceil(2.2) = 3,
    // giving (0, 1, 3, 2).
    float x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect rectIntersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    // Rectangles that only touch along an edge count as not meeting.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::makeRotation(float angle) {
    float s = std::sin(angle), c = std::cos(angle);
    return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

// The new step is the left operand of concat, so it runs before the existing steps.
AffineTransform AffineTransform::translated(float x, float y) const { return makeTranslation(x, y).concat(*this); }

AffineTransform AffineTransform::scaled(float sx, float sy) const { return makeScale(sx, sy).concat(*this); }

AffineTransform AffineTransform::rotated(float angle) const { return makeRotation(angle).concat(*this); }

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A singular transform has no inverse, so it is returned unchanged rather than divided by
    // zero.
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Rect AffineTransform::apply(const Rect& r) const {
    const Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                             apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace mugzap
