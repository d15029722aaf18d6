/*
 * Implements the start-up gate. On entering initialising, setState parks one job on a fresh serial
 * queue, and that job holds the group open until the semaphore is signalled. Calls made in the
 * meantime are registered as group notifications and run on their queue once the job leaves the
 * group. Calls made in any other state run at once with their result.
 */
#include "sdk/core/vlq_queue_manager.h"

#include "platform/runtime/console.h"
#include "platform/runtime/main_queue.h"
#include "sdk/core/vlq_error.h"

namespace mugzap {

std::shared_ptr<VLQQueueManager> VLQQueueManager::create() {
    // Built with new because the constructor is private, which make_shared cannot reach.
    return std::shared_ptr<VLQQueueManager>(new VLQQueueManager());
}

const std::shared_ptr<VLQQueueManager>& VLQQueueManager::sharedInstance() {
    static const std::shared_ptr<VLQQueueManager> shared = create();
    return shared;
}

VLQQueueManager::~VLQQueueManager() {
    // A job still waiting would hold the queue's thread for ever.
    if (status_ == kInitializing) waitSem_.signal();
    // Released after the signal so that the parked job can return before the queue goes.
    waitQueue_.reset();
}

void VLQQueueManager::setState(int state) {
    // Exchanged atomically so that the old and new states are seen together; setting initialising
    // twice enters the group only once.
    const int previous = status_.exchange(state);
    if (previous == state) return;
    if (state == kInitializing) {
        // The previous job has had its signal; the old queue finishes it before the new one starts.
        waitQueue_.reset();
        waitQueue_ = std::make_unique<DispatchQueue>(kVLQWaitQueueLabel);
        waitGroup_.enter();
        waitQueue_->async([this] {
            waitSem_.wait();
            waitGroup_.leave();
        });
    } else if ((state == kInitialized || state == kFailed) && previous == kInitializing) {
        // Only the end of an initialising phase signals; going from 0 straight to 2 leaves no job
        // to wake.
        waitSem_.signal();
    }
}

void VLQQueueManager::waitForInitializationAndExecute(Block block, Queue onQueue) {
    switch (status_) {
        case kNotStarted:
            VLQ_LOG(
                "ERROR: The initialize method has not been called yet. You must call the Velqor SDK initialize "
                "method before any other.");
            onQueue([block = std::move(block)] { block(vlqError(kVLQErrorInitializeNotCalled)); });
            return;
        case kFailed:
            VLQ_LOG(
                "ERROR: There was an error while the SDK was initializing. You can't call any SDK methods before "
                "it is properly initalized.");
            onQueue([block = std::move(block)] { block(vlqError(kVLQErrorInitializationFailed)); });
            return;
        case kInitialized: onQueue([block = std::move(block)] { block(std::nullopt); }); return;
        default: break;
    }
    // Weak so that a pending notification does not keep the manager alive; if the manager is gone
    // by then, the block receives no error.
    std::weak_ptr<VLQQueueManager> weak = weak_from_this();
    waitGroup_.notify(std::move(onQueue), [weak, block = std::move(block)] {
        const auto self = weak.lock();
        // The state is read when the group empties, so going from 1 to 3 delivers the failed
        // error.
        block(self && self->state() == kFailed ? std::optional<Error>(vlqError(kVLQErrorInitializationFailed))
                                               : std::nullopt);
    });
}

void VLQQueueManager::waitForInitializationAndExecuteOnMainQueue(Block block) {
    waitForInitializationAndExecute(std::move(block),
                                    [](std::function<void()> work) { MainQueue::shared().async(std::move(work)); });
}

}  // namespace mugzap
