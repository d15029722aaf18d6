#include <cmath>

#include "platform/faces/face_bounds.h"

namespace mugzap {

Rect hairlineToChinBox(const FaceLandmarks& face) {
    const float growth = face.box.height() * kForeheadFraction;
    // The face's up direction in a y-down frame: the eye line turned a quarter counter-clockwise as seen.
    const float dx = face.rightEye.x - face.leftEye.x;
    const float dy = face.rightEye.y - face.leftEye.y;
    const float length = std::hypot(dx, dy);
    const float upX = length > 0 ? dy / length : 0;
    const float upY = length > 0 ? -dx / length : -1;
    // Growing along up moves the centre by half the growth and adds the
    // growth's vertical and horizontal extents to the axis-aligned box.
    const float centreX = face.box.midX() + upX * growth / 2;
    const float centreY = face.box.midY() + upY * growth / 2;
    const float width = face.box.width() + std::fabs(upX) * growth;
    const float height = face.box.height() + std::fabs(upY) * growth;
    return {centreX - width / 2, centreY - height / 2, width, height};
}

DetectedFace detectedFaceFromLandmarks(const FaceLandmarks& face, int imageHeight) {
    const float h = static_cast<float>(imageHeight);
    const Rect box = hairlineToChinBox(face);
    return DetectedFace{
        .bounds = {box.minX(), h - box.maxY(), box.width(), box.height()},
        .leftEyePosition = Point{face.leftEye.x, h - face.leftEye.y},
        .rightEyePosition = Point{face.rightEye.x, h - face.rightEye.y},
    };
}

}  // namespace mugzap
