#pragma once
// The arithmetic of faces on the canvas: rectangles from detector bounds,
// tilt angles and their millradian tags, the left-to-right order, and where
// a pasted copy goes. Plain geometry, usable without any platform service.

#include <optional>
#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap::editor {

// Views whose tag is at least this are pasted copies; the copy over face i has tag kCopyTagBase + i.
inline constexpr int kCopyTagBase = 10001;
inline bool isCopyTag(int tag) { return tag >= kCopyTagBase; }
inline int copyTag(int faceIndex) { return kCopyTagBase + faceIndex; }

// A face as the detector reports it: pixels, origin bottom-left, y upwards.
struct FaceFeature {
    Rect bounds;
    std::optional<Point> leftEyePosition;
    std::optional<Point> rightEyePosition;
};

// The face's rectangle on the canvas (origin top-left, y downwards) of a photo photoHeight tall.
Rect zaraRectangle(const Rect& detectorBounds, float photoHeight);
// The centre of that rectangle, worked out in double precision.
Point zaraCenter(const Rect& zaraRectangle);

// The tilt in radians, y upwards: positive when the right eye is higher. 0 without both eyes.
float zaraAngle(std::optional<Point> leftEye, std::optional<Point> rightEye);
// The tilt as a whole number of milliradians, truncated toward zero.
int angleTag(float angle);
// The tilt read back from a tag.
double angleFromTag(int tag);
// |tag| as degrees, the way the lean test computes it.
double leanDegrees(int tag);

// Faces ordered by the left edge of their bounds; equal edges keep their order.
std::vector<FaceFeature> sortedLeftToRight(std::vector<FaceFeature> faces);

// The faces a bombing from source pastes over: every face but the source, ascending.
std::vector<int> targetList(int faceCount, int source);
// The source of the bombing after one from source.
int nextSource(int source, int faceCount);

// Where a copy from a source with sourceTag goes over a target face: the
// target's rectangle, enlarged by 10% about its centre when the source leans
// more than 5 degrees, rounded out to whole points.
Rect copyFrame(int sourceTag, const Rect& targetFrame, Point targetCenter);

// Each side whose whole part is odd loses 1.0 (crops of faces are even).
Size makeImageSizeEven(Size size);

}  // namespace mugzap::editor
