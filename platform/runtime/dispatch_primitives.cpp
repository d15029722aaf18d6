/*
 * Implements the semaphore and the group with a mutex and condition variable each. The global
 * queue is one pool of threads sharing four FIFO deques, one per priority. A group's notify either
 * runs its work at once through the caller's async, or parks the pair until the last leave hands
 * it off. The pool is built on the first dispatchGlobalAsync and joined when static objects are
 * destroyed at exit.
 */
#include "platform/runtime/dispatch_primitives.h"

#include <array>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace mugzap {

// Signals notify while they hold the lock: a waiter that wakes may destroy the semaphore
// or group at once, and a notify after the unlock would then touch freed memory.
void DispatchSemaphore::signal() {
    std::lock_guard lock(mutex_);
    ++value_;
    changed_.notify_one();
}

bool DispatchSemaphore::wait(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    auto available = [this] { return value_ > 0; };
    // A negative timeout waits with no limit. Otherwise the predicate is rechecked on each wake,
    // so a spurious wake-up takes no unit, and a timeout returns false with the count untouched.
    if (timeoutSeconds < 0) changed_.wait(lock, available);
    else if (!changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), available)) return false;
    --value_;
    return true;
}

void DispatchGroup::enter() {
    std::lock_guard lock(mutex_);
    ++pending_;
}

void DispatchGroup::leave() {
    std::vector<std::pair<std::function<void(std::function<void()>)>, std::function<void()>>> ready;
    {
        std::lock_guard lock(mutex_);
        // A leave without a matching enter leaves the count at zero rather than negative. Every
        // leave wakes the waiters, which recheck pending_.
        if (pending_ > 0) --pending_;
        if (pending_ == 0) ready.swap(waiting_);
        empty_.notify_all();
    }
    // Parked work is dispatched after the lock is released, so an async that runs work on this
    // very thread can enter, leave or notify the same group without deadlocking on mutex_.
    for (auto& [async, work] : ready) async(std::move(work));
}

bool DispatchGroup::wait(double timeoutSeconds) {
    std::unique_lock lock(mutex_);
    auto done = [this] { return pending_ == 0; };
    if (timeoutSeconds < 0) {
        empty_.wait(lock, done);
        return true;
    }
    return empty_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), done);
}

void DispatchGroup::notify(std::function<void(std::function<void()>)> async, std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        if (pending_ > 0) {
            waiting_.emplace_back(std::move(async), std::move(work));
            return;
        }
    }
    async(std::move(work));
}

namespace {

class GlobalPool {
public:
    GlobalPool() {
        // At least two threads, even when hardware_concurrency reports 0 or 1.
        const unsigned count = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
    }
    ~GlobalPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void add(DispatchQueuePriority priority, std::function<void()> work) {
        {
            std::lock_guard lock(mutex_);
            queues_[static_cast<std::size_t>(priority)].push_back(std::move(work));
        }
        ready_.notify_one();
    }

private:
    void run() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || hasWork(); });
                // Once stopping is set, threads keep taking queued work and exit only when every
                // deque is empty.
                if (!hasWork()) return;
                // Deques are scanned in enum order with High at index 0, so the first non-empty
                // one holds the highest priority waiting.
                for (auto& q : queues_)
                    if (!q.empty()) {
                        work = std::move(q.front());
                        q.pop_front();
                        break;
                    }
            }
            work();
        }
    }
    bool hasWork() const {
        for (const auto& q : queues_)
            if (!q.empty()) return true;
        return false;
    }
    std::mutex mutex_;
    std::condition_variable ready_;
    std::array<std::deque<std::function<void()>>, 4> queues_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

void dispatchGlobalAsync(DispatchQueuePriority priority, std::function<void()> work) {
    static GlobalPool pool;
    pool.add(priority, std::move(work));
}

}  // namespace mugzap
