/*
 * Exercises the runtime primitives: operation queues with a concurrency limit, suspension and
 * cancellation; a notification center whose observers last as long as their tokens; main-queue
 * timers; weak callbacks; background task handles; dispatch groups and semaphores; and a
 * fixed-size lease pool. Most tests let queued work finish before checking anything. They either
 * pump the shared MainQueue with runFor or runUntil, or poll atomic counters against a deadline.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "platform/runtime/background_tasks.h"
#include "platform/runtime/lease_pool.h"
#include "platform/runtime/main_queue.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/operation_queue.h"
#include "platform/runtime/timers.h"
#include "platform/runtime/weak_callback.h"

namespace mugzap {
namespace {

// An operation that finishes only when told to, on the main queue.
class ManualOperation : public Operation {
public:
    explicit ManualOperation(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    // Only marks itself executing and logs. It stays executing until finish() is called, so tests
    // can see exactly when the queue starts the next operation.
    void start() override {
        markExecuting(true);
        log_.push_back("start " + name_);
    }
    // Cancelling a running operation finishes it at once, which frees its queue slot. A cancelled
    // operation that has not started is not finished here; SuspendResumeAndCancelAll expects the
    // queue to drop it without starting it.
    void cancel() override {
        Operation::cancel();
        if (isExecuting()) finish();
    }
    void finish() {
        log_.push_back("end " + name_);
        markFinished();
    }

private:
    // Held by reference, so the log must outlive the operation. Each test declares the log before
    // the queue and operations, which guarantees this.
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(OperationQueue, RunsOneAtATimeInOrderWhenSerial) {
    std::vector<std::string> log;
    // A limit of 1 makes the queue serial: b starts only after a reports finished, as the log
    // after a->finish() shows.
    OperationQueue queue("serial", 1);
    auto a = std::make_shared<ManualOperation>(log, "a"), b = std::make_shared<ManualOperation>(log, "b");
    queue.addOperation(a);
    queue.addOperation(b);
    EXPECT_EQ(log, (std::vector<std::string>{"start a"}));
    // Both operations count here: the running one and the waiting one each stay in operationCount
    // until finished.
    EXPECT_EQ(queue.operationCount(), 2u);
    a->finish();
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a", "start b"}));
    b->finish();
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, SuspendResumeAndCancelAll) {
    std::vector<std::string> log;
    OperationQueue queue("serial", 1);
    // Suspending before adding means addOperation starts nothing. Resuming starts the first queued
    // operation synchronously, so the log is already updated when setSuspended(false) returns.
    queue.setSuspended(true);
    auto a = std::make_shared<ManualOperation>(log, "a"), b = std::make_shared<ManualOperation>(log, "b");
    queue.addOperation(a);
    queue.addOperation(b);
    EXPECT_TRUE(log.empty());
    queue.setSuspended(false);
    EXPECT_EQ(log, (std::vector<std::string>{"start a"}));
    // Cancels both operations. a is executing, so ManualOperation::cancel finishes it and logs
    // "end a". b is marked cancelled and removed without being started.
    queue.cancelAllOperations();
    EXPECT_EQ(log, (std::vector<std::string>{"start a", "end a"}));  // b never starts
    EXPECT_TRUE(b->isCancelled());
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, BlocksRunConcurrentlyUpToTheLimit) {
    OperationQueue queue("wide", 2);
    // most records the peak value of running; a peak of exactly 2 proves the limit is both
    // respected and reached.
    std::atomic<int> running{0}, most{0}, done{0};
    for (int i = 0; i < 6; ++i)
        queue.addOperationWithBlock([&] {
            const int now = ++running;
            int seen = most;
            // compare_exchange_weak reloads seen on failure, so the loop ends once any thread has
            // stored a value of at least now.
            while (now > seen && !most.compare_exchange_weak(seen, now)) {}
            // Each block sleeps 20 ms so that two blocks overlap. Six blocks at a limit of 2 take
            // about three rounds.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --running;
            ++done;
        });
    // Polls against a 10 s deadline instead of blocking, so a stuck queue fails the test rather
    // than hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < 6 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(done, 6);
    EXPECT_EQ(most, 2);
}

TEST(NotificationCenter, DeliversByNameAndSenderUntilTheTokenGoes) {
    NotificationCenter center;
    int a = 0, b = 0;
    std::vector<std::string> order;
    const int senderA = 0, senderB = 0;
    // A nullptr sender matches the name from any sender. The returned token keeps the observer
    // registered.
    auto anySender = center.addObserver("ping", nullptr, [&](const Notification& n) {
        order.push_back("any " + n.userInfo.value("n", std::string()));
    });
    {
        // Matches both name and sender pointer. The observer is removed when onlyA goes out of
        // scope at the closing brace.
        auto onlyA = center.addObserver("ping", &senderA, [&](const Notification&) {
            ++a;
            order.push_back("a");
        });
        // Post 1 from senderA reaches anySender, then onlyA, in registration order. Post 2 from
        // senderB reaches only anySender. The "pong" post matches neither. Post 3 comes after
        // onlyA's token is gone, so a stays 1.
        center.postNotification("ping", &senderA, {{"n", "1"}});
        center.postNotification("ping", &senderB, {{"n", "2"}});
        center.postNotification("pong", &senderA);
    }
    center.postNotification("ping", &senderA, {{"n", "3"}});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"any 1", "a", "any 2", "any 3"}));
}

TEST(MainQueueTimers, FireOnceOrRepeatUntilInvalidated) {
    MainQueue& queue = MainQueue::shared();
    MainQueueTimerSource timers;
    int once = 0, repeated = 0;
    // Intervals are in seconds. runFor(0.3) leaves room for many more than three 20 ms firings, so
    // stopping at 3 shows that invalidate() called inside the callback takes effect.
    auto single = timers.scheduledTimer(0.02, false, [&] { ++once; });
    std::shared_ptr<ScheduledTimer> repeating;
    repeating = timers.scheduledTimer(0.02, true, [&] {
        // repeating is assigned before the queue runs, so the captured reference is already set
        // when the first firing happens.
        if (++repeated == 3) repeating->invalidate();
    });
    queue.runFor(0.3);
    EXPECT_EQ(once, 1);
    // A one-shot timer is no longer valid once it has fired.
    EXPECT_FALSE(single->isValid());
    EXPECT_EQ(repeated, 3);
    auto dropped = timers.scheduledTimer(0.02, true, [&] { ++once; });
    dropped.reset();  // its owner went: it never fires
    queue.runFor(0.1);
    EXPECT_EQ(once, 1);
}

TEST(MainQueueTimers, ATimerDroppedByItsOwnWorkStopsCleanly) {
    MainQueue& queue = MainQueue::shared();
    MainQueueTimerSource timers;
    int fired = 0;
    std::shared_ptr<ScheduledTimer> timer;
    // The callback drops the only owner of its own timer while running. The test expects exactly
    // one firing and no crash.
    timer = timers.scheduledTimer(0.01, true, [&] {
        ++fired;
        timer.reset();
    });
    queue.runFor(0.1);
    EXPECT_EQ(fired, 1);
}

TEST(WeakCallback, CallsMembersAndCallablesWhileTheObjectLivesAndNothingAfter) {
    struct Counter {
        int total = 0;
        void add(int n) { total += n; }
    };
    auto counter = std::make_shared<Counter>();
    // weakCallback keeps only a weak_ptr. It accepts a member function or a callable that takes
    // the object by reference, and forwards the call's arguments after the object.
    std::function<void(int)> member = weakCallback(std::weak_ptr<Counter>(counter), &Counter::add);
    std::function<void(int)> callable =
        weakCallback(std::weak_ptr<Counter>(counter), [](Counter& c, int n) { c.total += 10 * n; });
    member(2);
    callable(3);
    // add(2) gives 2, and the lambda adds 10 * 3 = 30, making 32.
    EXPECT_EQ(counter->total, 32);
    std::weak_ptr<Counter> gone = counter;
    counter.reset();
    member(1);  // nothing to call: no crash, no effect
    callable(1);
    EXPECT_TRUE(gone.expired());
}

TEST(BackgroundTasks, HandlesAreDistinctAndEndingIsIdempotent) {
    // Counts are checked relative to this starting value, so the test does not depend on tasks
    // begun elsewhere in the process.
    const std::size_t before = runningBackgroundTasks();
    const auto a = beginBackgroundTask({}), b = beginBackgroundTask({});
    EXPECT_NE(a, kInvalidBackgroundTask);
    EXPECT_NE(a, b);
    EXPECT_EQ(runningBackgroundTasks(), before + 2);
    // Ending a twice and ending kInvalidBackgroundTask must each be harmless: the count drops by
    // exactly one.
    endBackgroundTask(a);
    endBackgroundTask(a);
    endBackgroundTask(kInvalidBackgroundTask);
    EXPECT_EQ(runningBackgroundTasks(), before + 1);
    // Ending b returns the count to the starting value.
    endBackgroundTask(b);
}

}  // namespace
}  // namespace mugzap

#include "platform/runtime/dispatch_primitives.h"

namespace mugzap {
namespace {

TEST(DispatchPrimitives, GroupsWaitForTheirWorkOnTheGlobalQueue) {
    DispatchGroup group;
    std::atomic<int> done{0};
    for (int i = 0; i < 8; ++i) {
        // enter() runs before the work is dispatched, not inside the block, so the group count
        // cannot reach zero while work is still being queued.
        group.enter();
        // Odd indices go to the low-priority global queue and even ones to high, so the group
        // spans both queues.
        dispatchGlobalAsync(i % 2 ? DispatchQueuePriority::Low : DispatchQueuePriority::High, [&] {
            ++done;
            group.leave();
        });
    }
    // The timeout is in seconds. ASSERT stops the test if the group did not empty in time, rather
    // than reading done too early.
    ASSERT_TRUE(group.wait(10));
    EXPECT_EQ(done, 8);
    bool notified = false;
    // The first argument is the executor. Here it posts the completion onto the main queue, so
    // notified changes only while runUntil pumps that queue.
    group.notify([](std::function<void()> work) { MainQueue::shared().async(std::move(work)); },
                 [&] { notified = true; });
    EXPECT_TRUE(MainQueue::shared().runUntil([&] { return notified; }, 5));
}

TEST(DispatchPrimitives, SemaphoresCountAndTimeOut) {
    DispatchSemaphore semaphore(1);
    // The count starts at 1, so the first wait succeeds even with a zero timeout. The second finds
    // the count at 0 and times out after 20 ms.
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(0.02));
    // A signal from another thread wakes the pending wait.
    std::thread signaller([&] { semaphore.signal(); });
    EXPECT_TRUE(semaphore.wait(5));
    signaller.join();
}

TEST(LeasePool, LendsEachObjectToOneHolderAtATime) {
    struct Counted {
        int holders = 0;  // plain ints: two holders at once would be a data race
        int uses = 0;
    };
    // Two objects shared by four threads, so a lease must block until an object comes back. If an
    // object were lent twice at once, holders would read 2.
    LeasePool<Counted, 2> pool;
    {
        // jthreads join at the end of this scope, so all leases are done before the uses are
        // summed.
        std::vector<std::jthread> borrowers;
        for (int t = 0; t < 4; ++t)
            borrowers.emplace_back([&] {
                for (int i = 0; i < 200; ++i) {
                    auto lease = pool.lease();
                    // The lease is returned when it leaves scope at the end of each iteration.
                    EXPECT_EQ(++lease->holders, 1);
                    ++lease->uses;
                    --lease->holders;
                }
            });
    }
    // 4 threads × 200 leases = 800 uses, split between the two objects in any proportion.
    EXPECT_EQ(pool.items()[0].uses + pool.items()[1].uses, 800);
}

TEST(LeasePool, AFullPoolLendsNothingAtOnceAndWaitsForAReturn) {
    LeasePool<int, 2> pool;
    // items() gives direct access to the pooled objects; they are set here before anything is
    // leased.
    pool.items() = {10, 20};
    // first and second hold 10 and 20 in either order, so only their sum is checked. With both
    // out, leaseIfFree returns an empty optional.
    std::optional first = pool.leaseIfFree();
    auto second = pool.lease();
    ASSERT_TRUE(first);
    EXPECT_EQ(**first + *second, 30);
    EXPECT_FALSE(pool.leaseIfFree());
    // This lease blocks. Timing out after 50 ms shows it waits rather than failing.
    auto waiting = std::async(std::launch::async, [&] { return *pool.lease(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // The value is read before reset. second still holds the other object, so the waiter must
    // receive exactly the one returned here.
    const int returned = **first;
    first.reset();
    EXPECT_EQ(waiting.get(), returned);
    // The waiter's lease ended when its lambda returned, so an object is free again.
    EXPECT_TRUE(pool.leaseIfFree());
}

}  // namespace
}  // namespace mugzap
