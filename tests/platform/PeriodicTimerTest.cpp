#include "platform/async/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Counts ticks and lets the test block (not spin) until enough have come.
struct TickCounter {
    std::mutex mutex;
    std::condition_variable ticked;
    int count = 0;
    std::thread::id lastThread;

    void Tick() {
        std::lock_guard lock(mutex);
        ++count;
        lastThread = std::this_thread::get_id();
        ticked.notify_all();
    }
    bool WaitFor(int n, double seconds = 5.0) {
        std::unique_lock lock(mutex);
        return ticked.wait_for(lock, std::chrono::duration<double>(seconds),
                               [&] { return count >= n; });
    }
};

TEST(PeriodicTimerTest, TicksRepeatedlyOnABackgroundThread) {
    TickCounter counter;
    PeriodicTimer timer;
    timer.Start(0.001, [&] { counter.Tick(); });
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(counter.WaitFor(3));
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_NE(counter.lastThread, std::this_thread::get_id());
}

// The ad wrapper's countdowns stop their own timer from the tick when they reach zero.
TEST(PeriodicTimerTest, ATickCanStopItsOwnTimer) {
    std::atomic<int> remaining{3};
    TickCounter counter;
    PeriodicTimer timer;
    timer.Start(0.001, [&] {
        if (remaining.load() <= 0) {
            timer.Stop();
            counter.Tick();
            return;
        }
        remaining.fetch_sub(1);
    });
    ASSERT_TRUE(counter.WaitFor(1));
    EXPECT_EQ(remaining.load(), 0);
    EXPECT_FALSE(timer.IsRunning());
}

// Start stops the old schedule first; its ticks end even while the new one runs.
TEST(PeriodicTimerTest, StartingAgainReplacesTheRunningSchedule) {
    TickCounter first, second;
    PeriodicTimer timer;
    timer.Start(
        0.001, [&] { first.Tick(); }, 0.0);
    ASSERT_TRUE(first.WaitFor(1));
    timer.Start(
        0.001, [&] { second.Tick(); }, 0.0);
    int firstCount = first.count;
    ASSERT_TRUE(second.WaitFor(2));
    EXPECT_EQ(first.count, firstCount);
}

// The wrapper's timers are started from callback threads as well as the main
// one: racing starts leave exactly one schedule running, and no thread behind.
TEST(PeriodicTimerTest, StartsRacingFromSeveralThreadsLeaveOneSchedule) {
    constexpr int kThreads = 4;
    TickCounter counters[kThreads];
    PeriodicTimer timer;
    std::vector<std::thread> starters;
    for (int i = 0; i < kThreads; ++i)
        starters.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round)
                timer.Start(
                    0.001, [&counters, i] { counters[i].Tick(); }, 0.0);
        });
    for (auto& t : starters) t.join();
    ASSERT_TRUE(timer.IsRunning());
    timer.Stop();
    int counts[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        std::lock_guard lock(counters[i].mutex);
        counts[i] = counters[i].count;
    }
    std::this_thread::yield();
    for (int i = 0; i < kThreads; ++i) {
        std::lock_guard lock(counters[i].mutex);
        EXPECT_EQ(counters[i].count, counts[i]) << "a replaced schedule still ticks";
    }
}

}  // namespace
}  // namespace engine
