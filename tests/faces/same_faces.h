/*
 * Checks that two lists of detected faces match one for one, in order: the counts first, then each
 * pair's bounds and both eye positions by equality.
 */
#pragma once
// Comparing two detections of the same picture.

#include <gtest/gtest.h>

#include <vector>

#include "platform/faces/face_detection.h"

namespace mugzap::test {

inline void expectSameFaces(const std::vector<DetectedFace>& a, const std::vector<DetectedFace>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].bounds, b[i].bounds);
        EXPECT_EQ(a[i].leftEyePosition, b[i].leftEyePosition);
        EXPECT_EQ(a[i].rightEyePosition, b[i].rightEyePosition);
    }
}

}  // namespace mugzap::test
