#pragma once
// Counting semaphores, groups of work to wait for, and the global concurrent
// queue that runs background work on a pool of threads.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace mugzap {

class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value = 0) : value_(value) {}
    void signal();
    // Waits for a signal; false when timeoutSeconds (negative: for ever) passed first.
    bool wait(double timeoutSeconds = -1);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    long value_;
};

class DispatchGroup {
public:
    void enter();
    void leave();
    // Waits until every enter has had its leave; false on time-out (negative: for ever).
    bool wait(double timeoutSeconds = -1);
    // Runs work once the group is empty (at once when it is), through the given queue's async.
    void notify(std::function<void(std::function<void()>)> async, std::function<void()> work);

private:
    std::mutex mutex_;
    std::condition_variable empty_;
    long pending_ = 0;
    std::vector<std::pair<std::function<void(std::function<void()>)>, std::function<void()>>> waiting_;
};

enum class DispatchQueuePriority { High, Default, Low, Background };

// Runs work on one of the pool's threads (as many as the machine has cores);
// higher priorities are taken first.
void dispatchGlobalAsync(DispatchQueuePriority priority, std::function<void()> work);

}  // namespace mugzap
