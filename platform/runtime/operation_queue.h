#pragma once
// Operations and operation queues. An operation starts, runs (possibly
// asynchronously, on whatever thread it likes) and says when it has
// finished; a queue starts its operations in order, no more at a time than
// its maximum, and can be suspended, resumed and cancelled as a whole.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace mugzap {

class OperationQueue;

class Operation : public std::enable_shared_from_this<Operation> {
public:
    virtual ~Operation() = default;

    // Begins the work. Subclasses call markExecuting and, at the end, markFinished.
    virtual void start() = 0;
    // Asks the operation to stop: a pending one finishes without starting.
    virtual void cancel();

    bool isReady() const { return !executing_ && !finished_; }
    bool isExecuting() const { return executing_; }
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }

protected:
    void markExecuting(bool executing) { executing_ = executing; }
    void markCancelled() { cancelled_ = true; }
    // Tells the queue, once, that this operation is done.
    void markFinished();

private:
    friend class OperationQueue;
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::mutex finishMutex_;
    std::function<void()> onFinished_;
};

// Runs a block on a thread of its own.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : block_(std::move(block)) {}
    void start() override;

private:
    std::function<void()> block_;
};

class OperationQueue {
public:
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;  // no limit

    explicit OperationQueue(std::string name = {},
                            int maxConcurrentOperationCount = kDefaultMaxConcurrentOperationCount);
    // Cancels what is left.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& name() const { return name_; }
    void addOperation(std::shared_ptr<Operation> operation);
    void addOperationWithBlock(std::function<void()> block);
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    void setSuspended(bool suspended);
    bool isSuspended() const;
    void cancelAllOperations();
    // Waiting and running operations.
    std::size_t operationCount() const;
    std::vector<std::shared_ptr<Operation>> operations() const;

private:
    struct State;
    void startWhatMayStart();
    std::string name_;
    std::shared_ptr<State> state_;
};

}  // namespace mugzap
