#pragma once
// Timers on the main queue: one-shot or repeating, stopped by invalidate.
// Screens take a TimerSource so that tests can drive time by hand.

#include <functional>
#include <memory>
#include <vector>

namespace mugzap {

class MainQueue;

class Timer {
public:
    virtual ~Timer() = default;
    // Stops the timer for good; its work is never called again.
    virtual void invalidate() = 0;
    virtual bool isValid() const = 0;
    // Calls the work now, as if the time had come (a one-shot timer then ends).
    virtual void fire() = 0;
};

class TimerSource {
public:
    virtual ~TimerSource() = default;
    // A timer that calls work every interval seconds (or once) on the main thread.
    virtual std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, std::function<void()> work) = 0;
};

// Timers on the GLib main context.
class MainQueueTimerSource : public TimerSource {
public:
    explicit MainQueueTimerSource(MainQueue& queue) : queue_(queue) {}
    std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, std::function<void()> work) override;

private:
    MainQueue& queue_;
};

// Timers that fire only when a test advances the clock.
class ManualTimerSource : public TimerSource {
public:
    std::shared_ptr<Timer> scheduledTimer(double interval, bool repeats, std::function<void()> work) override;
    // Moves the clock on, firing every timer that falls due, in time order.
    void advance(double seconds);
    double now() const { return now_; }
    // Timers scheduled and not yet ended.
    int validTimerCount() const;

private:
    struct ManualTimer;
    double now_ = 0;
    std::vector<std::shared_ptr<ManualTimer>> timers_;
};

}  // namespace mugzap
