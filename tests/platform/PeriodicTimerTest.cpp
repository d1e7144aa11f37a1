#include "platform/async/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

}  // namespace
}  // namespace engine
