#pragma once
// The gate that holds SDK calls until start-up has ended. Start-up states:
// 0 not started, 1 initialising, 2 initialised, 3 failed. While it is 1, a
// job on the serial queue "com.velqor.sdk.waitQueue" waits on a semaphore
// inside a group; the end of start-up signals it, the group empties and the
// held calls run on their queues, with error 112 when start-up failed.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/runtime/dispatch.h"
#include "platform/runtime/dispatch_primitives.h"
#include "platform/runtime/error.h"

namespace mugzap {

inline constexpr const char* kVLQWaitQueueLabel = "com.velqor.sdk.waitQueue";

class VLQQueueManager : public std::enable_shared_from_this<VLQQueueManager> {
public:
    enum State : int { kNotStarted = 0, kInitializing = 1, kInitialized = 2, kFailed = 3 };
    using Block = std::function<void(std::optional<Error>)>;
    // Puts work on a queue, e.g. the main queue's async.
    using Queue = std::function<void(std::function<void()>)>;

    static std::shared_ptr<VLQQueueManager> create();
    static const std::shared_ptr<VLQQueueManager>& sharedInstance();
    ~VLQQueueManager();
    VLQQueueManager(const VLQQueueManager&) = delete;
    VLQQueueManager& operator=(const VLQQueueManager&) = delete;

    // Acts only on a change.
    void setState(int state);
    int state() const { return status_; }

    void waitForInitializationAndExecute(Block block, Queue onQueue);
    void waitForInitializationAndExecuteOnMainQueue(Block block);

private:
    VLQQueueManager() = default;

    std::atomic<int> status_{kNotStarted};
    DispatchGroup waitGroup_;
    DispatchSemaphore waitSem_{0};
    // Last, so that it goes first: its job still uses the group and the semaphore.
    std::unique_ptr<DispatchQueue> waitQueue_;
};

}  // namespace mugzap
