/*
 * Checks the queue that carries callables to the main thread: threads post work, and it runs when
 * the main thread drains the queue, either directly or through a frame step. The queue is reached
 * through static calls and shared by the cases, so the fixture drains it before each one to make
 * the counts start from zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Engine.h"
#include "platform/MainThread.h"

namespace {

using engine::MainThread;

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { MainThread::Drain(); }
    engine::Engine engine;
};

TEST_F(MainThreadTest, ADrainRunsOnlyWhatWasQueuedWhenItBegan) {
    std::vector<std::string> ran;
    MainThread::Post([&] {
        ran.push_back("first");
        MainThread::Post([&] { ran.push_back("posted by first"); });
    });
    MainThread::Post([&] { ran.push_back("second"); });
    // The callable posted by "first" arrives while the drain is running, so it stays queued. Were
    // it run too, a callable that reposts itself would keep a frame from ending.
    EXPECT_EQ(MainThread::Drain(), 2);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(MainThread::Pending(), 1u);
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(ran.back(), "posted by first") << "the frame loop drains";
    EXPECT_EQ(MainThread::Pending(), 0u);
}

TEST_F(MainThreadTest, PostsFromOtherThreadsRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::vector<int>> seen(kThreads);
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                MainThread::Post([&, t, i] {
                    allOnMain = allOnMain && MainThread::IsCurrent();
                    seen[t].push_back(i);
                });
        });
    }
    // Joining before the drain puts all 800 posts in the queue, so the count is exact. The
    // callables then run on this thread alone, which is why seen and allOnMain need no lock.
    for (auto& thread : threads) thread.join();
    std::thread([] { EXPECT_FALSE(MainThread::IsCurrent()); }).join();
    EXPECT_EQ(MainThread::Drain(), kThreads * kEach);
    EXPECT_TRUE(allOnMain);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(MainThreadTest, WaitForWorkWakesOnAPostAndTimesOutWithout) {
    EXPECT_FALSE(MainThread::WaitForWork(0.01));
    std::thread poster([] { MainThread::Post([] {}); });
    EXPECT_TRUE(MainThread::WaitForWork(5.0));
    poster.join();
    EXPECT_EQ(MainThread::Drain(), 1);
}

}  // namespace
