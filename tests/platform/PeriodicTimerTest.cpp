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
#include "platform/Time.h"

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

// What a frame timer's ticks did, read by the test between frames.
struct FrameTicks {
    std::atomic<int> count{0};
    std::atomic<long long> lastFrame{-1};
    void Tick() {
        lastFrame = Time::frameCount;
        count.fetch_add(1);
    }
};

// Two frame timers and what their ticks do to each other; the frame loop
// skips its timers until the earliest due time, so every start, stop and
// restart below, from a tick or between frames, must keep that time true.
struct FramePair {
    PeriodicTimer a, b;
    FrameTicks aTicks, bTicks;
};

struct FrameStep {
    void (*before)(FramePair&);  // may be null
    int frames;
    int aTicks;
    int bTicks;
};

struct FrameScenario {
    const char* name;
    std::vector<FrameStep> steps;
};

TEST(PeriodicTimerTest, FollowingFramesStartsStopsAndRestartsKeepTheirFrames) {
    const FrameScenario scenarios[] = {
        {"two timers due in one frame",
         {{[](FramePair& p) {
               p.a.Start(0.25, [&p] { p.aTicks.Tick(); });
               p.b.Start(0.25, [&p] { p.bTicks.Tick(); });
           },
           10, 0, 0},
          {nullptr, 10, 1, 1},
          {nullptr, 15, 2, 2}}},
        {"a later, sooner timer is not held back by a long wait",
         {{[](FramePair& p) { p.a.Start(100.0, [&p] { p.aTicks.Tick(); }); }, 2, 0, 0},
          {[](FramePair& p) { p.b.Start(0.25, [&p] { p.bTicks.Tick(); }); }, 20, 0, 1},
          {nullptr, 15, 0, 2}}},
        {"a timer due at once after every timer had stopped",
         {{[](FramePair& p) {
               p.a.Start(0.25, [&p] {
                   p.a.Stop();
                   p.aTicks.Tick();
               });
           },
           20, 1, 0},
          {nullptr, 30, 1, 0},
          {[](FramePair& p) {
               p.b.Start(
                   10.0, [&p] { p.bTicks.Tick(); }, 0.0);
           },
           1, 1, 1}}},
        {"a tick stops another timer",
         {{[](FramePair& p) {
               p.b.Start(0.1, [&p] { p.bTicks.Tick(); });
               p.a.Start(0.25, [&p] {
                   p.b.Stop();
                   p.aTicks.Tick();
               });
           },
           20, 1, 2},
          {nullptr, 30, 3, 2}}},
        {"a tick restarts its own timer on a shorter period",
         {{[](FramePair& p) {
               p.a.Start(0.25, [&p] {
                   p.aTicks.Tick();
                   p.a.Start(0.1, [&p] { p.aTicks.Tick(); });
               });
           },
           20, 1, 0},
          {nullptr, 16, 4, 0}}},
    };
    Clock::FollowFrames();
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        Engine engine;
        FramePair pair;
        int frames = 0;
        for (const auto& step : scenario.steps) {
            if (step.before) step.before(pair);
            engine.StepFrames(step.frames);
            frames += step.frames;
            EXPECT_EQ(pair.aTicks.count.load(), step.aTicks) << "after " << frames << " frames";
            EXPECT_EQ(pair.bTicks.count.load(), step.bTicks) << "after " << frames << " frames";
        }
        pair.a.Stop();
        pair.b.Stop();
    }
    Clock::UseSystem();
}

// A timer a tick starts, due at once, ticks in the next frame: the frame
// loop's list is not the snapshot it was working through.
TEST(PeriodicTimerTest, FollowingFramesATimerStartedFromATickDueAtOnceTicksTheNextFrame) {
    Clock::FollowFrames();
    {
        Engine engine;
        FramePair pair;
        pair.a.Start(0.25, [&pair] {
            pair.a.Stop();
            pair.aTicks.Tick();
            pair.b.Start(
                10.0, [&pair] { pair.bTicks.Tick(); }, 0.0);
        });
        engine.StepFrames(40);
        ASSERT_EQ(pair.aTicks.count.load(), 1);
        ASSERT_EQ(pair.bTicks.count.load(), 1);
        EXPECT_EQ(pair.bTicks.lastFrame.load(), pair.aTicks.lastFrame.load() + 1);
        pair.b.Stop();
    }
    Clock::UseSystem();
}

}  // namespace
}  // namespace engine
