/*
 * Checks that work posted from another thread is held until Drain runs it in posting order, and
 * that Drain returns how many tasks it ran.
 */
#include "platform/engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(MainThreadQueue, RunsPostsFromOtherThreadsInOrderOnDrain) {
    engine::MainThreadQueue queue;
    std::vector<int> seen;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) queue.Post([&seen, i] { seen.push_back(i); });
    });
    // After the join the posts are complete, and seen needs no lock because its tasks run in Drain
    // on this thread.
    worker.join();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(queue.Drain(), 100u);
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

TEST(MainThreadQueue, TaskPostedWhileDrainingWaitsForNextDrain) {
    engine::MainThreadQueue queue;
    int runs = 0;
    queue.Post([&] {
        ++runs;
        queue.Post([&] { ++runs; });
    });
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 1);
    // If Drain kept going until the queue was empty, a task that reposts itself would never let it
    // return.
    EXPECT_EQ(queue.Pending(), 1u);
    queue.Drain();
    EXPECT_EQ(runs, 2);
}

}  // namespace
