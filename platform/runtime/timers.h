#pragma once
// Timers that screens are handed: one-shot or repeating, stopped by
// invalidate. Screens take a TimerSource so that tests can drive time by hand;
// the application's source makes timers of the main queue.

#include <functional>
#include <memory>
#include <vector>

namespace mugzap {

class ScheduledTimer {
public:
    virtual ~ScheduledTimer() = default;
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
    virtual std::shared_ptr<ScheduledTimer> scheduledTimer(double interval, bool repeats,
                                                           std::function<void()> work) = 0;
};

// Timers on the GLib main context (timers_glib.cpp).
class MainQueueTimerSource : public TimerSource {
public:
    std::shared_ptr<ScheduledTimer> scheduledTimer(double interval, bool repeats, std::function<void()> work) override;
};

// Timers that fire only when a test advances the clock.
class ManualTimerSource : public TimerSource {
public:
    std::shared_ptr<ScheduledTimer> scheduledTimer(double interval, bool repeats, std::function<void()> work) override;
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
