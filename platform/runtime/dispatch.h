#pragma once
// Serial dispatch queues: work items run one after another, in submission
// order, on the queue's own thread. The thread starts with the first item.

#include <functional>
#include <memory>
#include <string>

namespace mugzap {

class DispatchQueue {
public:
    explicit DispatchQueue(std::string label);
    // Runs the work already submitted, then stops the thread. Safe from a work
    // item of this very queue: the thread then finishes on its own.
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    const std::string& label() const;

    void async(std::function<void()> work);
    // Runs work on the queue and waits for it; an exception it throws is
    // rethrown here. Called from the queue's own thread, runs work at once
    // rather than waiting for itself forever.
    void sync(const std::function<void()>& work);

    // True on the queue's own thread.
    bool isCurrent() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace mugzap
