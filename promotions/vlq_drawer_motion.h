#pragma once
// How the promotion drawer moves: where a drag ends it (open or closed, the
// release velocity moving the threshold), how fast a pan was going when let
// go, and the bounce that shows its handle (a ball dropped on the floor,
// as key frames at 60 a second).

#include <deque>
#include <vector>

namespace mugzap {

struct VLQDrawerDragEnd {
    bool open = false;
    float targetY = 0;
    double duration = 0;
};

inline constexpr double kVLQDrawerMaximumDragDuration = 0.3;

// The drawer released at y with vertical velocity v (points a second, downwards positive).
VLQDrawerDragEnd vlqDrawerDragEnd(float y, float velocity, float openY, float closedY);

// Vertical translations, one a frame at 60 frames a second, of a handle bouncing to rest.
std::vector<float> vlqBounceKeyframes();

// The velocity of a pan from its last samples, in points a second.
class VLQVelocityTracker {
public:
    void reset() { samples_.clear(); }
    void add(double time, float position);
    // Over the samples of the last tenth of a second; 0 with fewer than two apart in time.
    float velocity() const;

private:
    struct Sample {
        double time;
        float position;
    };
    std::deque<Sample> samples_;
};

}  // namespace mugzap
