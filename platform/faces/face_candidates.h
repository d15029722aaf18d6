#pragma once
// What the neural face finders report, in the continuous pixel frame of the
// picture they were given (origin top-left, y downwards), and the overlap
// test that keeps one report per face.

#include <array>
#include <vector>

#include "platform/graphics/geometry.h"

namespace mugzap::face_models {

struct FaceCandidate {
    Rect box;
    // The person's right eye (on the picture's left when upright), then the left.
    std::array<Point, 2> eyes;
    float score = 0;
};

// Intersection over union of two boxes; 0 when either is empty.
float overlapRatio(const Rect& a, const Rect& b);

// The strongest candidate of every group overlapping by more than maxOverlap, strongest first.
std::vector<FaceCandidate> strongestOfOverlaps(std::vector<FaceCandidate> candidates, float maxOverlap);

}  // namespace mugzap::face_models
