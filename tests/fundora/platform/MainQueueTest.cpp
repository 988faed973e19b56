#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fundora/platform/MainQueue.h"

using fundora::platform::RunLoopQueue;

TEST(MainQueue, BlocksFromOneThreadRunInOrderOnTheLoopThread) {
    RunLoopQueue queue;
    std::vector<int> seen;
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
    EXPECT_FALSE(queue.runUntil([] { return false; }, std::chrono::milliseconds(20)));
    int ran = 0;
    queue.post([&] { ++ran; });
    queue.post([&] { ++ran; });
    EXPECT_EQ(queue.drain(), 2);
    EXPECT_EQ(ran, 2);
}
