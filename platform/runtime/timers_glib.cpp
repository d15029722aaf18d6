#include <glib.h>

#include "platform/runtime/timers.h"

namespace mugzap {

namespace {

// A timer of the GLib main context. Destroying it removes its source, so an owner that goes stops its timers.
class QueueTimer : public ScheduledTimer {
public:
    QueueTimer(double interval, bool repeats, std::function<void()> work)
        : repeats_(repeats), work_(std::make_shared<std::function<void()>>(std::move(work))) {
        const guint ms = interval <= 0 ? 0 : static_cast<guint>(interval * 1000.0 + 0.5);
        source_ = g_timeout_add(ms, &QueueTimer::tick, this);
    }
    ~QueueTimer() override {
        *alive_ = false;
        invalidate();
    }
    QueueTimer(const QueueTimer&) = delete;
    QueueTimer& operator=(const QueueTimer&) = delete;

    void invalidate() override {
        valid_ = false;
        if (source_) g_source_remove(source_);
        source_ = 0;
    }
    bool isValid() const override { return valid_; }
    void fire() override {
        if (!valid_) return;
        if (!repeats_) invalidate();
        auto work = work_;  // the work may drop this timer
        (*work)();
    }

private:
    static gboolean tick(gpointer self) {
        auto* timer = static_cast<QueueTimer*>(self);
        if (!timer->repeats_) {
            timer->source_ = 0;  // GLib drops the source when we return FALSE
            timer->valid_ = false;
        }
        // The work may invalidate the timer, or destroy it with its owner: hold what it needs while it runs.
        const std::shared_ptr<bool> alive = timer->alive_;
        const auto work = timer->work_;
        (*work)();
        if (!*alive) return G_SOURCE_REMOVE;
        return timer->repeats_ && timer->source_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }

    bool repeats_;
    bool valid_ = true;
    std::shared_ptr<std::function<void()>> work_;
    unsigned source_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::shared_ptr<ScheduledTimer> MainQueueTimerSource::scheduledTimer(double interval, bool repeats,
                                                                     std::function<void()> work) {
    return std::make_shared<QueueTimer>(interval, repeats, std::move(work));
}

}  // namespace mugzap
