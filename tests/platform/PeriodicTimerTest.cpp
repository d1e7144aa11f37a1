#include "platform/async/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Engine.h"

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
    // The deadline only a hang reaches, not a loaded machine.
    bool WaitFor(int n, double seconds = 120.0) {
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

// On the headless device a timer counts the frames' real seconds, whatever
// the host's speed: each frame returns with exactly the ticks due by then
// done, still on the timer's own thread, and a tick due at once waits for
// the next frame.
TEST(PeriodicTimerTest, FollowingFramesTheTicksComeWithTheFrames) {
    Clock::FollowFrames();
    {
        Engine engine;
        const std::thread::id mainThread = std::this_thread::get_id();
        std::atomic<int> halves{0}, atOnce{0};
        std::atomic<bool> onMainThread{false};
        PeriodicTimer half, immediate;
        half.Start(0.5, [&] {
            halves.fetch_add(1);
            if (std::this_thread::get_id() == mainThread) onMainThread = true;
        });
        immediate.Start(
            10.0, [&] { atOnce.fetch_add(1); }, 0.0);
        EXPECT_EQ(atOnce.load(), 0) << "before any frame";
        const struct {
            int frames;
            int halves;
            int atOnce;
        } steps[] = {{1, 0, 1}, {28, 0, 1}, {1, 1, 1}, {30, 2, 1}, {180, 8, 1}, {360, 20, 2}};
        for (const auto& step : steps) {
            engine.StepFrames(step.frames);
            EXPECT_EQ(halves.load(), step.halves) << Clock::FrameSeconds();
            EXPECT_EQ(atOnce.load(), step.atOnce) << Clock::FrameSeconds();
        }
        EXPECT_FALSE(onMainThread.load());
        half.Stop();
        engine.StepFrames(60);
        EXPECT_EQ(halves.load(), 20) << "stopped";
    }
    Clock::UseSystem();
}

// A tick that stops its own timer still runs to its end before the frame
// that made it due returns, so that frame reads everything the tick wrote.
TEST(PeriodicTimerTest, FollowingFramesATickThatStopsItsOwnTimerEndsWithItsFrame) {
    Clock::FollowFrames();
    {
        Engine engine;
        constexpr int kWrites = 2000;
        for (int round = 0; round < 40; ++round) {
            std::atomic<int> written{0};
            PeriodicTimer timer;
            timer.Start(1.0 / 60.0, [&] {
                timer.Stop();
                // Work after the stop: what the frame loop must not outrun.
                for (int i = 1; i <= kWrites; ++i) written.store(i);
            });
            engine.StepFrames(3);
            ASSERT_EQ(written.load(), kWrites) << "round " << round;
        }
    }
    Clock::UseSystem();
}

}  // namespace
}  // namespace engine
