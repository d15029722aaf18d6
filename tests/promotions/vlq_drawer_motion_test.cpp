/*
 * Checks the pure drawer motion functions. A release is decided from its position and speed, the
 * handle bounce becomes keyframes, and a velocity tracker samples the finger. The tests use an
 * open position of 0 and a closed one of 560, so the middle lies at 280.
 */
#include "promotions/vlq_drawer_motion.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mugzap {
namespace {

constexpr float kOpenY = 0, kClosedY = 560;

TEST(VLQDrawerMotionTest, TheReleaseVelocityMovesTheThreshold) {
    struct Case {
        const char* what;
        float y, velocity;
        bool opens;
    };
    for (const Case& c : {
             // Without speed, the middle (280) decides. Speed moves the threshold: -800 at 330
             // opens, but -100 at 400 is too weak.
             Case{"a slow release above the middle opens", 200, 0, true},
             Case{"a slow release below the middle closes", 330, 0, false},
             Case{"a fast upward flick released below the middle opens", 330, -800, true},
             Case{"a downward flick released above the middle closes", 200, 600, false},
             Case{"a gentle upward push below the middle still closes", 400, -100, false},
         }) {
        SCOPED_TRACE(c.what);
        const VLQDrawerDragEnd end = vlqDrawerDragEnd(c.y, c.velocity, kOpenY, kClosedY);
        EXPECT_EQ(end.open, c.opens);
        EXPECT_EQ(end.targetY, c.opens ? kOpenY : kClosedY);
        EXPECT_GE(end.duration, 0);
        EXPECT_LE(end.duration, kVLQDrawerMaximumDragDuration);
    }
}

TEST(VLQDrawerMotionTest, TheDurationIsTheDistanceOverTheSpeed) {
    // Opening from 100 at 1000 pt/s covers 100 points in 0.1 s. Zero speed falls back to the
    // maximum duration.
    EXPECT_DOUBLE_EQ(vlqDrawerDragEnd(100, -1000, kOpenY, kClosedY).duration, 0.1);
    EXPECT_DOUBLE_EQ(vlqDrawerDragEnd(100, 0, kOpenY, kClosedY).duration, kVLQDrawerMaximumDragDuration);
    // Closing from 500 to 560 at 2000 pt/s covers 60 points in 0.03 s.
    EXPECT_DOUBLE_EQ(vlqDrawerDragEnd(500, 2000, kOpenY, kClosedY).duration, 0.03);
}

TEST(VLQDrawerMotionTest, TheHandleBouncesLowerEachTimeAndComesToRest) {
    const std::vector<float> frames = vlqBounceKeyframes();
    ASSERT_GT(frames.size(), 60u);
    EXPECT_LT(frames.size(), 2000u);
    EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](float f) { return f <= 0; }));
    EXPECT_EQ(frames.back(), 0);
    // The first keyframe lies 20/60 of a point up, and every frame is at or above the floor (0 or
    // less).
    EXPECT_NEAR(frames.front(), -20.0f / 60, 1e-5);
    // The peaks between touches of the floor fall.
    std::vector<float> peaks;
    float peak = 0;
    for (float f : frames) {
        // A frame back at 0 after going below it closes a bounce and records its lowest value. The
        // comma operator then resets the peak.
        if (f == 0 && peak < 0) peaks.push_back(peak), peak = 0;
        peak = std::min(peak, f);
    }
    ASSERT_GE(peaks.size(), 2u);
    EXPECT_NEAR(peaks.front(), -20, 0.5);
    for (std::size_t i = 1; i < peaks.size(); ++i) EXPECT_GT(peaks[i], peaks[i - 1]);
}

TEST(VLQDrawerMotionTest, VelocityComesFromTheLastTenthOfASecond) {
    VLQVelocityTracker tracker;
    EXPECT_EQ(tracker.velocity(), 0);
    tracker.add(1.00, 0);
    EXPECT_EQ(tracker.velocity(), 0);
    // Two samples at the same time cannot give a speed, so the velocity stays 0.
    tracker.add(1.00, -50);  // no time between: no speed to tell
    EXPECT_EQ(tracker.velocity(), 0);
    tracker.add(1.50, -60);
    tracker.add(1.55, -100);
    tracker.add(1.60, -140);
    // The samples at 1.00 are older than a tenth of a second before 1.60 and are dropped. That
    // leaves (-140 - -60) / 0.10 = -800.
    EXPECT_NEAR(tracker.velocity(), -800, 1);
}

}  // namespace
}  // namespace mugzap
