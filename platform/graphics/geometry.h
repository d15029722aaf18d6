#pragma once
// Points, sizes, rectangles and affine transforms in single precision,
// with the conventions the drawing code was designed against:
// a transform (a, b, c, d, tx, ty) maps (x, y) to (a x + c y + tx, b x + d y + ty),
// and the "append" operations (translated, scaled, rotated) apply the new
// step to a point before the steps already in the transform.

#include <cmath>
#include <numbers>

namespace mugzap {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    float minX() const { return std::fmin(origin.x, origin.x + size.width); }
    float minY() const { return std::fmin(origin.y, origin.y + size.height); }
    float maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    float maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    float midX() const { return (minX() + maxX()) / 2; }
    float midY() const { return (minY() + maxY()) / 2; }
    float width() const { return std::fabs(size.width); }
    float height() const { return std::fabs(size.height); }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // Whether p lies inside, the far edges excluded.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle with whole-number edges that contains r.
Rect rectIntegral(const Rect& r);
// The part of a that lies inside b; an empty rectangle at the origin when they do not meet.
Rect rectIntersection(const Rect& a, const Rect& b);

// The single-precision values of the angles the drawing code uses.
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
inline constexpr float kThreeHalvesPi = 3 * std::numbers::pi_v<float> / 2;

struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Positive angles turn counter-clockwise in a y-up frame.
    static AffineTransform makeRotation(float angle);

    // Appended steps act on a point first: t.translated(x, y) maps p to t(p + (x, y)).
    AffineTransform translated(float x, float y) const;
    AffineTransform scaled(float sx, float sy) const;
    AffineTransform rotated(float angle) const;
    // this, then then: p maps to then(this(p)).
    AffineTransform concat(const AffineTransform& then) const;
    AffineTransform inverted() const;
    bool isIdentity() const { return *this == AffineTransform{}; }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace mugzap
