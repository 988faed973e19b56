/*
 * Checks the queue that other threads and timers post work onto. Blocks given to post wait until
 * the loop thread calls runUntil or drain, then run there in posting order. A repeating timer from
 * timerSource posts its ticks onto whatever queue installMainQueue made current.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fundora/platform/MainQueue.h"
#include "fundora/platform/Timers.h"

using fundora::platform::RunLoopQueue;

TEST(MainQueue, BlocksFromOneThreadRunInOrderOnTheLoopThread) {
    RunLoopQueue queue;
    std::vector<int> seen;
    // runUntil runs the blocks on the thread that calls it, so the test's own thread is the loop
    // thread.
    const auto loopThread = std::this_thread::get_id();
    bool allOnLoop = true;
    std::thread poster([&] {
        for (int i = 0; i < 1000; ++i)
            queue.post([&, i] {
                seen.push_back(i);
                allOnLoop = allOnLoop && std::this_thread::get_id() == loopThread;
            });
    });
    EXPECT_TRUE(queue.runUntil([&] { return seen.size() == 1000; }, std::chrono::seconds(30)));
    poster.join();
    EXPECT_TRUE(allOnLoop);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], i);
}

TEST(MainQueue, RunUntilGivesUpAfterTheTimeout) {
    RunLoopQueue queue;
    // The predicate never holds, so this returns false after about 20 ms. Blocks posted afterwards
    // are not lost: drain still runs both and returns how many ran.
    EXPECT_FALSE(queue.runUntil([] { return false; }, std::chrono::milliseconds(20)));
    int ran = 0;
    queue.post([&] { ++ran; });
    queue.post([&] { ++ran; });
    EXPECT_EQ(queue.drain(), 2);
    EXPECT_EQ(ran, 2);
}

TEST(Timers, RepeatingTicksRunOnTheMainQueueUntilInvalidated) {
    auto queue = std::make_shared<RunLoopQueue>();
    fundora::platform::installMainQueue(queue);
    int ticks = 0;
    std::shared_ptr<fundora::platform::ITimer> timer;
    timer = fundora::platform::timerSource()->scheduleRepeating(0.001, [&] {
        // timer is assigned before the first tick can run, because ticks only run inside runUntil
        // below.
        if (++ticks == 3) timer->invalidate();  // invalidating from a tick is allowed
    });
    EXPECT_TRUE(queue->runUntil([&] { return ticks >= 3; }, std::chrono::seconds(30)));
    timer.reset();  // joins the timer's thread
    queue->drain();
    EXPECT_EQ(ticks, 3);  // ticks already queued when it was invalidated do not run
    // Puts a fresh queue in place so that later tests no longer post onto this one.
    fundora::platform::installMainQueue(std::make_shared<RunLoopQueue>());
}
