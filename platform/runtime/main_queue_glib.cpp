#include <glib.h>

#include <memory>
#include <thread>

#include "platform/runtime/main_queue.h"

#if defined(__SANITIZE_THREAD__)
#define MUGZAP_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MUGZAP_TSAN 1
#endif
#endif
#ifdef MUGZAP_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace mugzap {

struct MainQueue::Impl {
    std::thread::id mainThread = std::this_thread::get_id();
    GMainContext* context = g_main_context_default();
};

MainQueue::MainQueue() : impl_(std::make_unique<Impl>()) {}
MainQueue::~MainQueue() = default;

MainQueue& MainQueue::shared() {
    // Never destroyed, like every process-wide service: a worker still ending as the process
    // exits may yet hand its result to it.
    static MainQueue* const queue = new MainQueue;
    return *queue;
}

namespace {

using Work = std::function<void()>;

// GLib hands work from thread to thread with locks of its own that ThreadSanitizer
// cannot see: tell it that what the sender did comes before the work runs.
void handedOver([[maybe_unused]] void* work) {
#ifdef MUGZAP_TSAN
    __tsan_release(work);
#endif
}
void takenOver([[maybe_unused]] void* work) {
#ifdef MUGZAP_TSAN
    __tsan_acquire(work);
#endif
}

gboolean runOnce(gpointer data) {
    takenOver(data);
    (*static_cast<Work*>(data))();
    return G_SOURCE_REMOVE;
}

void destroyWork(gpointer data) {
    takenOver(data);
    delete static_cast<Work*>(data);
}

void attach(GMainContext* context, GSource* source, Work work) {
    auto* handed = new Work(std::move(work));
    g_source_set_callback(source, runOnce, handed, destroyWork);
    handedOver(handed);
    g_source_attach(source, context);
    g_source_unref(source);
}

}  // namespace

void MainQueue::async(std::function<void()> work) {
    // At the priority of events and timers, not below redrawing: on a busy screen
    // idle work would wait behind every frame.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    attach(impl_->context, source, std::move(work));
}

void MainQueue::after(double seconds, std::function<void()> work) {
    const guint ms = seconds <= 0 ? 0 : static_cast<guint>(seconds * 1000.0 + 0.5);
    attach(impl_->context, g_timeout_source_new(ms), std::move(work));
}

bool MainQueue::isMainThread() const { return std::this_thread::get_id() == impl_->mainThread; }

double MainQueue::now() { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

bool MainQueue::runUntil(const std::function<bool()>& condition, double timeoutSeconds) {
    const double deadline = now() + timeoutSeconds;
    bool timedOut = false;
    // A timer wakes the blocking iteration when the time is up.
    GSource* timer = g_timeout_source_new(static_cast<guint>(timeoutSeconds * 1000.0 + 1));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(timer, impl_->context);
    while (!condition() && !timedOut && now() < deadline) g_main_context_iteration(impl_->context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    return condition();
}

void MainQueue::runFor(double seconds) {
    auto elapsed = std::make_shared<bool>(false);
    after(seconds, [elapsed] { *elapsed = true; });
    runUntil([&] { return *elapsed; }, seconds + 1);
}

void detachNewThread(std::function<void()> work) { std::thread(std::move(work)).detach(); }

}  // namespace mugzap
