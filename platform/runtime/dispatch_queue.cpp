/*
 * Implements the serial queue with a State shared by the queue object and its worker thread. async
 * appends to the deque and starts the thread on first use. The thread pops items one at a time and
 * runs each with the lock released. The destructor sets stopping so the thread drains what remains
 * and exits. sync builds on async with a local flag and condition variable, and runs the work
 * inline when called on the queue's own thread.
 */
#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/runtime/dispatch.h"

namespace mugzap {

// Shared between the queue object and its thread, so that the thread can
// outlive a queue destroyed from one of its own work items.
struct DispatchQueue::State {
    std::string label;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> items;
    std::thread thread;
    std::thread::id threadId;
    bool stopping = false;

    static void run(const std::shared_ptr<State>& state) {
        // Thread names are limited to 15 characters; the end of a label tells queues apart best.
        std::string name = state->label.size() > 15 ? state->label.substr(state->label.size() - 15) : state->label;
        pthread_setname_np(pthread_self(), name.c_str());
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->wake.wait(lock, [&] { return state->stopping || !state->items.empty(); });
            // Items are empty here only when stopping is set, so items already queued still run
            // after destruction begins.
            if (state->items.empty()) return;
            auto work = std::move(state->items.front());
            state->items.pop_front();
            lock.unlock();
            work();
            work = nullptr;  // captures die on this thread, before the next item
            lock.lock();
        }
    }
};

DispatchQueue::DispatchQueue(std::string label) : state_(std::make_shared<State>()) {
    state_->label = std::move(label);
}

DispatchQueue::~DispatchQueue() {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    state_->wake.notify_one();
    // A thread that is not joinable means nothing was ever submitted, so there is nothing to join.
    if (!state_->thread.joinable()) return;
    if (state_->threadId == std::this_thread::get_id()) {
        // Joining its own thread would deadlock. The detached thread keeps the State alive through
        // its own shared_ptr and returns once the items are drained.
        state_->thread.detach();
        return;
    }
    lock.unlock();
    state_->thread.join();
}

const std::string& DispatchQueue::label() const { return state_->label; }

void DispatchQueue::async(std::function<void()> work) {
    std::lock_guard lock(state_->mutex);
    state_->items.push_back(std::move(work));
    if (!state_->thread.joinable()) {
        state_->thread = std::thread([state = state_] { State::run(state); });
        state_->threadId = state_->thread.get_id();
    }
    state_->wake.notify_one();
}

void DispatchQueue::sync(const std::function<void()>& work) {
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    std::exception_ptr failure;
    async([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // done is set and notified while doneMutex is held, so the waiting caller cannot wake,
        // return and destroy these locals before notify_one finishes.
        std::lock_guard doneLock(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock doneLock(doneMutex);
    doneSignal.wait(doneLock, [&] { return done; });
    if (failure) std::rethrow_exception(failure);
}

bool DispatchQueue::isCurrent() const {
    std::lock_guard lock(state_->mutex);
    return state_->thread.joinable() && state_->threadId == std::this_thread::get_id();
}

}  // namespace mugzap
