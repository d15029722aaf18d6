/*
 * Plain geometry for faces on the canvas, with no views or platform services. Detector bounds are
 * flipped from y-up to y-down. The tilt comes from the two eye positions and is stored as a
 * truncated milliradian tag. copyFrame reads that tag back through leanDegrees to decide whether a
 * pasted copy is enlarged. targetList and nextSource together step a bombing through the faces in
 * turn.
 */
#include "editor/face_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "imaging/rotation_methods.h"

namespace mugzap::editor {

// Flips y; for example, photoHeight 1000 with bounds y 100 and height 200 gives a canvas y of 1000
// - 100 - 200 = 700.
Rect zaraRectangle(const Rect& b, float photoHeight) {
    return {b.origin.x, photoHeight - b.origin.y - b.size.height, b.size.width, b.size.height};
}

Point zaraCenter(const Rect& r) {
    return {static_cast<float>(static_cast<double>(r.origin.x) + static_cast<double>(r.size.width) * 0.5),
            static_cast<float>(static_cast<double>(r.origin.y) + static_cast<double>(r.size.height) * 0.5)};
}

float zaraAngle(std::optional<Point> left, std::optional<Point> right) {
    if (!left || !right) return 0;
    const float dy = right->y - left->y, dx = right->x - left->x;
    return static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
}

// Truncation drops the fraction, so 0.7854 rad becomes 785 and -0.0009 becomes 0.
int angleTag(float angle) { return static_cast<std::int32_t>(static_cast<double>(angle) * 1000.0); }

double angleFromTag(int tag) { return tag / 1000.0; }

double leanDegrees(int tag) {
    // The float steps set where the 5-degree test falls: tag 87 gives about 4.98 degrees (not
    // enlarged), and tag 88 gives about 5.04 (enlarged).
    const float quotient = static_cast<float>(tag / 1000.0);
    const float product = quotient * 180.0f;
    return std::fabs(static_cast<double>(product) / std::numbers::pi);
}

std::vector<FaceFeature> sortedLeftToRight(std::vector<FaceFeature> faces) {
    std::stable_sort(faces.begin(), faces.end(), [](const FaceFeature& a, const FaceFeature& b) {
        return static_cast<double>(a.bounds.origin.x) < static_cast<double>(b.bounds.origin.x);
    });
    return faces;
}

std::vector<int> targetList(int faceCount, int source) {
    std::vector<int> targets;
    for (int i = 0; i < faceCount; ++i)
        if (i != source) targets.push_back(i);
    return targets;
}

// Wraps to the first face, so source 2 of 3 faces gives 0; zero faces gives 0.
int nextSource(int source, int faceCount) { return faceCount > 0 ? (source + 1) % faceCount : 0; }

Rect copyFrame(int sourceTag, const Rect& targetFrame, Point c) {
    Rect r = targetFrame;
    if (leanDegrees(sourceTag) > 5.0) {
        // Scaled about c, not about the rectangle's own centre: 100 by 80 becomes 110 by 88 with
        // its origin at c.x - 55, c.y - 44.
        const float w = static_cast<float>(static_cast<double>(r.size.width) * 1.1);
        const float h = static_cast<float>(static_cast<double>(r.size.height) * 1.1);
        r = {static_cast<float>(c.x - w * 0.5), static_cast<float>(c.y - h * 0.5), w, h};
    }
    return rectIntegral(r);
}

Size makeImageSizeEven(Size size) { return imaging::applyEvenSizeRule(size); }

}  // namespace mugzap::editor
