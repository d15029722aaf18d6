// Serial dispatch queues: order, waiting, re-entry and a clean end.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/runtime/dispatch.h"

namespace mugzap {
namespace {

// Waits for a condition another thread makes true, for ten seconds at most.
template <typename Condition>
bool becomesTrue(Condition condition) {
    // Polls with yield rather than sleeping. At the deadline it returns false, so the expectation
    // fails instead of the test hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(DispatchQueueTest, RunsWorkInSubmissionOrderOnOneThreadThatIsNotTheCaller) {
    DispatchQueue queue("test.order");
    std::vector<int> seen;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 100; ++i)
        queue.async([&, i] {
            seen.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    // On a serial queue, an empty sync returns only after every item queued before it. So seen and
    // threads are read only after the last push.
    queue.sync([] {});
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(std::all_of(threads.begin(), threads.end(), [&](auto id) { return id == threads.front(); }));
    // The work runs on the queue's own thread, not the caller's.
    EXPECT_NE(threads.front(), std::this_thread::get_id());
    EXPECT_EQ(queue.label(), "test.order");
}

TEST(DispatchQueueTest, SyncWaitsForTheWorkAndPassesItsExceptionOn) {
    DispatchQueue queue("test.sync");
    bool onQueue = false;
    queue.sync([&] { onQueue = queue.isCurrent(); });
    EXPECT_TRUE(onQueue);
    EXPECT_FALSE(queue.isCurrent());
    // An exception thrown inside the work is rethrown by sync in the caller, and the queue keeps
    // accepting work afterwards.
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("failed"); }), std::runtime_error);
    int after = 0;
    queue.sync([&] { after = 1; });
    EXPECT_EQ(after, 1);
}

TEST(DispatchQueueTest, SyncFromTheQueueItselfRunsAtOnceInsteadOfWaitingForever) {
    DispatchQueue queue("test.reentry");
    std::vector<int> seen;
    queue.sync([&] {
        seen.push_back(1);
        // A nested sync on the same queue runs inline, giving 1, 2, 3. Waiting here would never
        // end, since the queue is busy with the outer item.
        queue.sync([&] { seen.push_back(2); });
        seen.push_back(3);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(DispatchQueueTest, DestructionRunsPendingWorkFirst) {
    std::atomic<int> done = 0;
    {
        DispatchQueue queue("test.drain");
        // Ten items of about 1 ms each are still pending when the scope ends, and the destructor
        // waits for all of them.
        for (int i = 0; i < 10; ++i)
            queue.async([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++done;
            });
    }
    EXPECT_EQ(done.load(), 10);
}

TEST(DispatchQueueTest, CanBeDestroyedFromOneOfItsOwnWorkItems) {
    auto queue = std::make_shared<DispatchQueue>("test.self");
    std::weak_ptr<DispatchQueue> weak = queue;
    std::atomic<bool> released = false;
    std::atomic<bool> ranAfter = false;
    // The first item holds the last reference, which therefore dies on the queue's own thread.
    queue->async([owned = queue, &released] {
        while (!released) std::this_thread::yield();
    });
    queue->async([&ranAfter] { ranAfter = true; });
    // Now only the first item's closure owns the queue. That item spins until released, so the
    // queue stays alive.
    queue.reset();
    EXPECT_FALSE(weak.expired());
    // When the first item ends, its closure is destroyed, and with it the last reference, on the
    // queue's own thread.
    released = true;
    // The destruction happens on another thread, so the test polls for it.
    EXPECT_TRUE(becomesTrue([&] { return weak.expired(); }));
    // Work submitted before the end still runs.
    EXPECT_TRUE(becomesTrue([&] { return ranAfter.load(); }));
}

}  // namespace
}  // namespace mugzap
