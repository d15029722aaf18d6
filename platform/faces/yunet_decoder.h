#pragma once
// Reading YuNet's raw outputs. The network sees the picture padded to
// multiples of 32 and answers, for each of its strides 8, 16 and 32, one row
// per grid cell (row-major): class and objectness scores, a box as a centre
// offset and log-size in cells, and five points as offsets in cells (the two
// eyes, the nose tip, the mouth's corners).

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "platform/faces/face_candidates.h"

namespace mugzap::face_models {

inline constexpr int kYunetAlignment = 32;

// The output layers decodeYunet reads, in the order it reads them.
const std::vector<std::string>& yunetOutputNames();

// Every cell whose score (the geometric mean of class and objectness) reaches
// minScore, in the input's pixels; overlaps are not merged here.
std::vector<FaceCandidate> decodeYunet(const std::vector<cv::Mat>& outputs, int inputWidth, int inputHeight,
                                       float minScore);

}  // namespace mugzap::face_models
