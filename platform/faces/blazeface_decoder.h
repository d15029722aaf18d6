#pragma once
// Reading BlazeFace's raw outputs (the 128-pixel front-camera model). The
// network answers for 896 anchors on two grids of the square input: 16 × 16
// cells with 2 anchors each, then 8 × 8 cells with 6. Per anchor a score logit
// and 16 numbers: the box centre's offset from the anchor's centre and its
// size, then six points (the person's right eye, left eye, nose, mouth, ears)
// as offsets, all in input pixels.

#include <opencv2/core.hpp>

#include <optional>
#include <vector>

#include "platform/faces/face_candidates.h"

namespace mugzap::face_models {

inline constexpr int kBlazeFaceInputSize = 128;

// The best-scoring face of the outputs (two score blobs and two box blobs, in
// any order), in input pixels, or nothing when no anchor reaches minScore or
// the blobs are not shaped as expected.
std::optional<FaceCandidate> strongestBlazeFace(const std::vector<cv::Mat>& outputs, float minScore);

}  // namespace mugzap::face_models
