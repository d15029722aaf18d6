/*
 * A queue of operations that share one mutex-guarded State: a FIFO of waiting operations and a
 * list of running ones. addOperation appends to the waiting list, and startWhatMayStart moves
 * operations into the running list while the queue is not suspended and below its limit. It then
 * gives each one a finish callback and starts it outside the lock. An operation's markFinished
 * runs that callback once; the callback removes the operation from the running list and calls
 * startWhatMayStart again, so finishing is what pulls in the next operation. The callback holds
 * the State weakly, so an operation that finishes after the queue is gone changes nothing.
 */
#include "platform/runtime/operation_queue.h"

#include <algorithm>

#include "platform/runtime/main_queue.h"

namespace mugzap {

void Operation::cancel() { cancelled_ = true; }

// The callback is moved out under the lock, so only the first call gets it, and it runs after the
// lock is released because it takes the queue's mutex and may start other operations.
void Operation::markFinished() {
    std::function<void()> notify;
    {
        std::lock_guard lock(finishMutex_);
        // Later calls return without notifying, so the queue never hears of one operation twice.
        if (finished_) return;
        finished_ = true;
        executing_ = false;
        notify = std::move(onFinished_);
    }
    if (notify) notify();
}

void BlockOperation::start() {
    if (isCancelled()) {
        markFinished();
        return;
    }
    markExecuting(true);
    // The captured shared pointer keeps the operation alive on the detached thread until
    // markFinished has run, even if the queue drops it meanwhile.
    detachNewThread([self = std::static_pointer_cast<BlockOperation>(shared_from_this())] {
        self->block_();
        self->markFinished();
    });
}

// Held by shared pointer so finish callbacks can point at it weakly and notice when the queue has
// been destroyed.
struct OperationQueue::State {
    mutable std::mutex mutex;
    std::deque<std::shared_ptr<Operation>> waiting;
    std::vector<std::shared_ptr<Operation>> running;
    // A negative value means no limit.
    int maxConcurrent = kDefaultMaxConcurrentOperationCount;
    bool suspended = false;
};

OperationQueue::OperationQueue(std::string name, int maxConcurrentOperationCount)
    : name_(std::move(name)), state_(std::make_shared<State>()) {
    state_->maxConcurrent = maxConcurrentOperationCount;
}

OperationQueue::~OperationQueue() { cancelAllOperations(); }

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    if (!operation) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->waiting.push_back(std::move(operation));
    }
    startWhatMayStart();
}

void OperationQueue::addOperationWithBlock(std::function<void()> block) {
    addOperation(std::make_shared<BlockOperation>(std::move(block)));
}

void OperationQueue::startWhatMayStart() {
    std::vector<std::shared_ptr<Operation>> starting;
    {
        std::lock_guard lock(state_->mutex);
        // With a limit of 2, one running and three waiting, one operation moves across and the
        // loop stops at two running.
        while (!state_->suspended && !state_->waiting.empty() &&
               (state_->maxConcurrent < 0 || static_cast<int>(state_->running.size()) < state_->maxConcurrent)) {
            auto op = std::move(state_->waiting.front());
            state_->waiting.pop_front();
            state_->running.push_back(op);
            starting.push_back(std::move(op));
        }
    }
    // Started outside the lock: an operation may finish, or add more, inside start.
    for (auto& op : starting) {
        // Weak, because the callback is stored inside the operation: a strong hold on the
        // operation would keep it alive through its own callback.
        std::weak_ptr<State> weakState = state_;
        std::weak_ptr<Operation> weakOp = op;
        auto whenFinished = [this, weakState, weakOp] {
            auto state = weakState.lock();
            if (!state) return;
            {
                std::lock_guard stateLock(state->mutex);
                // If the operation is already gone this is null, and the check on isFinished still
                // clears every operation that has finished.
                const Operation* finished = weakOp.lock().get();
                std::erase_if(state->running,
                              [&](const auto& r) { return r.get() == finished || (r && r->isFinished()); });
            }
            startWhatMayStart();
        };
        {
            // Set under the operation's finish mutex so that a concurrent markFinished reads
            // either no callback or the whole callback.
            std::lock_guard finishLock(op->finishMutex_);
            op->onFinished_ = std::move(whenFinished);
        }
        // An operation cancelled while it waited is finished without starting, which runs the
        // callback at once and frees its slot.
        if (op->isCancelled()) op->markFinished();
        else op->start();
    }
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(state_->mutex);
        state_->maxConcurrent = count;
    }
    // Raising the limit starts waiting operations now; lowering it stops nothing that is already
    // running.
    startWhatMayStart();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

void OperationQueue::setSuspended(bool suspended) {
    {
        std::lock_guard lock(state_->mutex);
        state_->suspended = suspended;
    }
    // Suspending only holds back waiting operations; resuming restarts the flow.
    if (!suspended) startWhatMayStart();
}

bool OperationQueue::isSuspended() const {
    std::lock_guard lock(state_->mutex);
    return state_->suspended;
}

// Waiting operations have no callback yet, so they are marked finished and dropped with no
// notification. Running ones only get their cancelled flag set, outside the lock, and leave the
// running list when they finish.
void OperationQueue::cancelAllOperations() {
    std::vector<std::shared_ptr<Operation>> all;
    {
        std::lock_guard lock(state_->mutex);
        all.assign(state_->running.begin(), state_->running.end());
        for (const auto& op : state_->waiting) {
            if (!op) continue;
            op->cancelled_ = true;
            op->finished_ = true;
        }
        state_->waiting.clear();
    }
    for (const auto& op : all)
        if (op) op->cancel();
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting.size() + state_->running.size();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(state_->mutex);
    // Running operations come first, then waiting ones in the order they will start.
    std::vector<std::shared_ptr<Operation>> all(state_->running.begin(), state_->running.end());
    all.insert(all.end(), state_->waiting.begin(), state_->waiting.end());
    return all;
}

}  // namespace mugzap
