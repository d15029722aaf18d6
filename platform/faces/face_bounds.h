#pragma once
// The geometry between the landmark detector's view of a face and the one
// callers receive: calibrated bounds in the bottom-left, y-up pixel frame.

#include "platform/faces/face_detection.h"

namespace mugzap {

// One face as the landmark detector sees it, in continuous pixel coordinates
// with the origin at the top-left and y downwards.
struct FaceLandmarks {
    Rect box;       // the detector's box: brows to chin, sides of the cheeks
    Point leftEye;  // the eye on the picture's left
    Point rightEye;
};

// How far the box grows towards the top of the head, as a fraction of its
// height, to reach the hairline.
inline constexpr float kForeheadFraction = 0.35f;

// The box grown from the brows up to the hairline. "Up" is the face's own up,
// perpendicular to the line between the eyes, so a tilted head grows along its
// tilt; the result stays axis-aligned.
Rect hairlineToChinBox(const FaceLandmarks& face);

// The face as callers receive it: calibrated bounds and eyes in the
// bottom-left, y-up frame of a picture imageHeight pixels high.
DetectedFace detectedFaceFromLandmarks(const FaceLandmarks& face, int imageHeight);

}  // namespace mugzap
