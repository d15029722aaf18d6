/*
 * Gives screens two interchangeable timer sources: MainQueueTimerSource hands work to
 * MainQueue::after, and ManualTimerSource fires timers only when a test calls advance. A
 * QueueTimer stamps each pending callback with its run_ number; both invalidate and each fire bump
 * that number, so an older callback finds a mismatch and returns without working.
 * ManualTimerSource keeps its timers in one list, and advance fires the earliest due one again and
 * again until none is due by the end time, so a repeating timer can fire several times in a single
 * advance.
 */
#include "platform/timers.h"

#include <algorithm>
#include <limits>

#include "platform/main_queue.h"

namespace mugzap {

namespace {

// A timer whose scheduled callbacks check that it is still the same run before working.
class QueueTimer : public Timer, public std::enable_shared_from_this<QueueTimer> {
public:
    QueueTimer(MainQueue& queue, double interval, bool repeats, std::function<void()> work)
        : queue_(queue), interval_(interval), repeats_(repeats), work_(std::move(work)) {}

    void schedule() {
        // Weak, so a pending callback does not keep a dropped timer alive; a timer nobody holds
        // never fires.
        std::weak_ptr<QueueTimer> weak = shared_from_this();
        const unsigned run = run_;
        queue_.after(interval_, [weak, run] {
            auto self = weak.lock();
            if (!self || !self->valid_ || self->run_ != run) return;
            self->fire();
        });
    }
    void invalidate() override {
        valid_ = false;
        ++run_;
    }
    bool isValid() const override { return valid_; }
    void fire() override {
        if (!valid_) return;
        // The work may drop the last outside owner; keep holds the timer until fire returns.
        auto keep = shared_from_this();
        ++run_;  // what was pending is replaced by the next period
        // The run is bumped first, so the new callback carries the new number.
        if (repeats_) schedule();
        else valid_ = false;
        work_();
    }

private:
    MainQueue& queue_;
    double interval_;
    bool repeats_;
    std::function<void()> work_;
    bool valid_ = true;
    unsigned run_ = 0;
};

}  // namespace

std::shared_ptr<Timer> MainQueueTimerSource::scheduledTimer(double interval, bool repeats, std::function<void()> work) {
    auto timer = std::make_shared<QueueTimer>(queue_, interval, repeats, std::move(work));
    timer->schedule();
    return timer;
}

struct ManualTimerSource::ManualTimer : Timer {
    double interval = 0, due = 0;
    bool repeats = false, valid = true;
    std::function<void()> work;

    void invalidate() override { valid = false; }
    bool isValid() const override { return valid; }
    void fire() override {
        if (!valid) return;
        if (repeats) due += interval;
        else valid = false;
        auto w = work;  // the work may invalidate or drop the timer
        w();
    }
};

std::shared_ptr<Timer> ManualTimerSource::scheduledTimer(double interval, bool repeats, std::function<void()> work) {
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
        // Timers ended by earlier work in this same advance are removed before the next pick.
        std::erase_if(timers_, [](const auto& t) { return !t->valid; });
        std::shared_ptr<ManualTimer> next;
        for (const auto& t : timers_)
            if (t->due <= end && (!next || t->due < next->due)) next = t;
        if (!next) break;
        // max keeps the clock from going back when a timer was scheduled with a negative interval.
        now_ = std::max(now_, next->due);
        // A repeating timer with interval 0 would stay due and loop forever; with infinity it
        // fires once (say at 5), then due becomes infinity.
        if (next->repeats && next->interval <= 0) next->interval = std::numeric_limits<double>::infinity();
        next->fire();
    }
    // The clock still reaches end when no timer fell due.
    now_ = end;
}

int ManualTimerSource::validTimerCount() const {
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->valid; }));
}

}  // namespace mugzap
