/*
 * Motion arithmetic for the promotion drawer: where and how fast a release snaps, a precomputed
 * damped bounce, and a pan speed taken from a sliding window of timed samples that the tracker
 * keeps between calls.
 */
#include "promotions/vlq_drawer_motion.h"

#include <algorithm>
#include <cmath>

namespace mugzap {

namespace {
constexpr double kVelocityWindow = 0.1;
}  // namespace

VLQDrawerDragEnd vlqDrawerDragEnd(float y, float velocity, float openY, float closedY) {
    // A fast upward flick (negative velocity) moves the threshold down by a quarter of its speed.
    const float threshold = (closedY - openY) * 0.5f - velocity * 0.25f;
    VLQDrawerDragEnd end;
    end.open = y <= threshold;
    end.targetY = end.open ? openY : closedY;
    const float distance = end.open ? y : closedY - y;
    // The duration is distance over release speed, with the speed floored at 1 and the result
    // capped: openY 0, closedY 400, velocity -2000 and y 300 give a threshold of 700, so the
    // drawer opens in 300 / 2000 = 0.15 s.
    end.duration = std::min(kVLQDrawerMaximumDragDuration,
                            static_cast<double>(distance) / std::max(std::fabs(static_cast<double>(velocity)), 1.0));
    end.duration = std::max(0.0, end.duration);
    return end;
}

std::vector<float> vlqBounceKeyframes() {
    std::vector<float> frames;
    double velocity = 20, height = 0;
    // Bounded: the ball comes to rest well within this many frames.
    for (int frame = 0; frame < 10000; ++frame) {
        height += velocity / 60;
        // Crossing the floor pins the height and reverses the speed at three quarters; the loop
        // ends on the first floor frame whose rebound speed is under 5.
        if (height < 0) {
            height = 0;
            velocity *= -0.75;
        }
        frames.push_back(static_cast<float>(-height));
        velocity -= 1.0 / 6;
        if (height == 0 && velocity < 5) break;
    }
    return frames;
}

void VLQVelocityTracker::add(double time, float position) {
    // At least two samples always remain; with samples at 0, 0.05 and 0.12 s the first is dropped,
    // leaving a 0.07 s span.
    samples_.push_back({time, position});
    while (samples_.size() > 2 && samples_.back().time - samples_.front().time > kVelocityWindow) samples_.pop_front();
}

float VLQVelocityTracker::velocity() const {
    if (samples_.size() < 2) return 0;
    const double dt = samples_.back().time - samples_.front().time;
    if (dt <= 1e-4) return 0;
    return static_cast<float>((samples_.back().position - samples_.front().position) / dt);
}

}  // namespace mugzap
