/*
 * A test clock: timers record an absolute due time, and advance walks the clock forward one due
 * timer at a time. Each timer sees now() equal to its own due time, and its work may schedule or
 * invalidate timers before the next pick.
 */
#include "platform/runtime/timers.h"

#include <algorithm>
#include <limits>

namespace mugzap {

struct ManualTimerSource::ManualTimer : ScheduledTimer {
    double interval = 0, due = 0;
    bool repeats = false, valid = true;
    std::function<void()> work;

    void invalidate() override { valid = false; }
    bool isValid() const override { return valid; }
    void fire() override {
        if (!valid) return;
        // The next due time is counted from this due time, not from the clock: a 2-second timer
        // due at 2 is next due at 4.
        if (repeats) due += interval;
        else valid = false;
        auto w = work;  // the work may invalidate or drop the timer
        w();
    }
};

std::shared_ptr<ScheduledTimer> ManualTimerSource::scheduledTimer(double interval, bool repeats,
                                                                  std::function<void()> work) {
    auto timer = std::make_shared<ManualTimer>();
    timer->interval = interval;
    timer->due = now_ + interval;
    timer->repeats = repeats;
    timer->work = std::move(work);
    timers_.push_back(timer);
    return timer;
}

void ManualTimerSource::advance(double seconds) {
    const double end = now_ + seconds;
    for (;;) {
        // Runs on every pass, so timers invalidated by the last work are not picked.
        std::erase_if(timers_, [](const auto& t) { return !t->valid; });
        std::shared_ptr<ManualTimer> next;
        for (const auto& t : timers_)
            if (t->due <= end && (!next || t->due < next->due)) next = t;
        if (!next) break;
        // The max stops a timer with a negative interval from moving the clock backwards.
        now_ = std::max(now_, next->due);
        // A repeating timer with interval 0 would stay due at the same time and loop forever; an
        // infinite interval fires it once and then never again.
        if (next->repeats && next->interval <= 0) next->interval = std::numeric_limits<double>::infinity();
        next->fire();
    }
    now_ = end;
}

int ManualTimerSource::validTimerCount() const {
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->valid; }));
}

}  // namespace mugzap
