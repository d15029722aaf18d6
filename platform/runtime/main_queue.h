#pragma once
// The main queue: the GLib main context that the user interface runs on.
// Every completion handler and delegate call of the system arrives here.
// Command-line tools and tests iterate the context themselves (runUntil).

#include <functional>
#include <memory>

namespace mugzap {

class MainQueue {
public:
    // The main queue; the thread that first asks for it is the main thread.
    static MainQueue& shared();

    // Runs work on the main thread, after what is already queued.
    void async(std::function<void()> work);
    // Runs work on the main thread once seconds have passed.
    void after(double seconds, std::function<void()> work);

    bool isMainThread() const;

    // Iterates the main context (blocking for events) until condition holds
    // or timeoutSeconds pass; returns whether it held. Main thread only.
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds);

    // Iterates the main context for the given time. Main thread only.
    void runFor(double seconds);

    // Seconds on the monotonic clock that drives the queue's timers.
    static double now();

    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

private:
    MainQueue();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Starts work on a new detached thread.
void detachNewThread(std::function<void()> work);

}  // namespace mugzap
