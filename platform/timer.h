#pragma once
// Timers on the main queue: one-shot or repeating. A timer fires until it is
// invalidated or destroyed, so an owner that goes stops its timers.

#include <functional>
#include <memory>

namespace mugzap {

class Timer {
public:
    static std::unique_ptr<Timer> scheduledTimer(double interval, bool repeats, std::function<void(Timer&)> block);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    bool isValid() const { return valid_; }
    double timeInterval() const { return interval_; }

private:
    Timer(double interval, bool repeats, std::function<void(Timer&)> block);
    static int fire(void* self);
    double interval_;
    bool repeats_;
    bool valid_ = true;
    std::function<void(Timer&)> block_;
    unsigned source_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace mugzap
