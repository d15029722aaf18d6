#include <glib.h>

#include "platform/timer.h"

namespace mugzap {

std::unique_ptr<Timer> Timer::scheduledTimer(double interval, bool repeats, std::function<void(Timer&)> block) {
    return std::unique_ptr<Timer>(new Timer(interval, repeats, std::move(block)));
}

Timer::Timer(double interval, bool repeats, std::function<void(Timer&)> block)
    : interval_(interval), repeats_(repeats), block_(std::move(block)) {
    const guint ms = interval <= 0 ? 0 : static_cast<guint>(interval * 1000.0 + 0.5);
    source_ = g_timeout_add(ms, &Timer::fire, this);
}

Timer::~Timer() {
    *alive_ = false;
    invalidate();
}

void Timer::invalidate() {
    valid_ = false;
    if (source_) g_source_remove(source_);
    source_ = 0;
}

int Timer::fire(void* self) {
    auto* timer = static_cast<Timer*>(self);
    if (!timer->repeats_) {
        timer->source_ = 0;  // GLib drops the source when we return FALSE
        timer->valid_ = false;
    }
    // The block may invalidate the timer, or destroy it with its owner.
    const std::shared_ptr<bool> alive = timer->alive_;
    timer->block_(*timer);
    if (!*alive) return G_SOURCE_REMOVE;
    return timer->repeats_ && timer->source_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

}  // namespace mugzap
