/*
 * Checks the clock in its three states: running with the host's system clock, frozen at a given
 * date, and moved by the engine's frames. The clock is static and shared by all the tests, so the
 * fixture returns it to the system clock after each one. Readings of a frozen clock are compared
 * exactly, while those tied to the host get a minute of slack.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "StorageFixtures.h"
#include "platform/Engine.h"

namespace engine {
namespace {

using testing::ScopedTimeZone;

class ClockTest : public ::testing::Test {
protected:
    // Runs even when an assertion ended the test early, so a frozen date cannot leak into the next
    // one. Tests that set a system offset put it back to zero themselves.
    void TearDown() override { Clock::UseSystem(); }
};

// Reads the host's time without going through Clock, as an independent value to compare with.
std::int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST_F(ClockTest, SetFreezesBothReadings) {
    // Fixes the local zone whatever the host uses: five hours behind UTC in winter and four in
    // summer, so noon UTC is 7:00 in January and 8:00 in July.
    ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    struct Case {
        const char* name;
        DateTime set;
        DateTime utc;
        DateTime local;
    };
    // The expected dates carry no kind, which is why ticks and kind are compared separately below.
    const Case cases[] = {
        {"utc winter", DateTime(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc),
         DateTime(2024, 1, 15, 12, 0, 0), DateTime(2024, 1, 15, 7, 0, 0)},
        {"utc summer", DateTime(2024, 7, 15, 12, 0, 0, DateTimeKind::Utc),
         DateTime(2024, 7, 15, 12, 0, 0), DateTime(2024, 7, 15, 8, 0, 0)},
        {"local is converted", DateTime(2024, 1, 15, 7, 0, 0, DateTimeKind::Local),
         DateTime(2024, 1, 15, 12, 0, 0), DateTime(2024, 1, 15, 7, 0, 0)},
        {"unspecified is utc", DateTime(2024, 1, 15, 12, 0, 0), DateTime(2024, 1, 15, 12, 0, 0),
         DateTime(2024, 1, 15, 7, 0, 0)},
    };
    for (const auto& c : cases) {
        Clock::Set(c.set);
        EXPECT_TRUE(Clock::IsFrozen());
        EXPECT_EQ(Clock::UtcNow().Ticks(), c.utc.Ticks()) << c.name;
        EXPECT_EQ(Clock::UtcNow().Kind(), DateTimeKind::Utc) << c.name;
        EXPECT_EQ(Clock::Now().Ticks(), c.local.Ticks()) << c.name;
        EXPECT_EQ(Clock::Now().Kind(), DateTimeKind::Local) << c.name;
        EXPECT_EQ(Clock::UnixMilliseconds(), c.utc.WithKind(DateTimeKind::Utc).ToUnixMilliseconds())
            << c.name;
    }
}

// Offline time and cooldowns are differences of readings, so the clock must
// move exactly as told, backwards too (a player setting the phone back).
TEST_F(ClockTest, AdvanceMovesTheFrozenClockBothWays) {
    const DateTime start(2024, 3, 5, 23, 59, 30, DateTimeKind::Utc);
    Clock::Set(start);
    struct Step {
        double seconds;
        double sinceStart;
    };
    // The second column is the running sum: 89 + 0.25 - 3600 = -3510.75, and a day more gives
    // 82889.25. The first step also crosses midnight. Quarter seconds are exact in binary, so no
    // rounding builds up.
    const Step steps[] = {{89, 89}, {0.25, 89.25}, {-3600, -3510.75}, {86400, 82889.25}};
    for (const auto& step : steps) {
        Clock::Advance(step.seconds);
        EXPECT_DOUBLE_EQ((Clock::UtcNow() - start).TotalSeconds(), step.sinceStart) << step.seconds;
    }
    Clock::Advance(TimeSpan::FromMinutes(-1));
    EXPECT_DOUBLE_EQ((Clock::UtcNow() - start).TotalSeconds(), 82829.25);
}

TEST_F(ClockTest, SystemClockByDefaultAndAfterUseSystem) {
    const auto check = [] {
        EXPECT_FALSE(Clock::IsFrozen());
        // The two reads are microseconds apart; a minute of slack absorbs any scheduling.
        EXPECT_LT(std::llabs(Clock::UnixMilliseconds() - SystemMilliseconds()), 60'000);
        // Now is a local reading, so its conversion has to take the zone offset out again; one
        // left in would far exceed the minute of slack.
        EXPECT_LT(std::llabs(Clock::Now().ToUnixMilliseconds() - SystemMilliseconds()), 60'000);
    };
    check();
    // A date far from the present, so that a freeze surviving UseSystem would fail the second
    // check.
    Clock::Set(DateTime(2001, 1, 1, DateTimeKind::Utc));
    Clock::UseSystem();
    check();
}

TEST_F(ClockTest, AdvanceOnTheSystemClockFreezesFromNow) {
    // Read before the clock is moved, as the base from which the two hours, 7,200,000 ms, are
    // taken.
    const std::int64_t before = SystemMilliseconds();
    Clock::Advance(-7200);
    EXPECT_TRUE(Clock::IsFrozen());
    const std::int64_t frozen = Clock::UnixMilliseconds();
    EXPECT_LT(std::llabs(frozen - (before - 7'200'000)), 60'000);
    EXPECT_EQ(Clock::UnixMilliseconds(), frozen);
}

TEST_F(ClockTest, ASystemOffsetRunsTheSystemClockAheadButLeavesAFrozenOne) {
    Clock::SetSystemOffset(TimeSpan::FromSeconds(7200));
    EXPECT_FALSE(Clock::IsFrozen());
    EXPECT_LT(std::llabs(Clock::UnixMilliseconds() - (SystemMilliseconds() + 7'200'000)), 60'000);
    const DateTime frozen(2001, 1, 1, DateTimeKind::Utc);
    Clock::Set(frozen);
    EXPECT_EQ(Clock::UtcNow(), frozen);
    // The offset goes back to zero first, so the last check compares with plain host time and
    // later tests start without it.
    Clock::SetSystemOffset({});
    Clock::UseSystem();
    EXPECT_LT(std::llabs(Clock::UnixMilliseconds() - SystemMilliseconds()), 60'000);
}

// The headless device: its date starts at the host's (plus the offset) and
// then moves by the frames' real seconds alone, however long the host takes
// over them; a hand on the clock moves the date, never the frames' count.
TEST_F(ClockTest, FollowingFramesTheDateMovesWithTheFramesAlone) {
    Clock::SetSystemOffset(TimeSpan::FromSeconds(7200));
    const std::int64_t before = SystemMilliseconds();
    Clock::FollowFrames();
    // The offset counts at the moment FollowFrames is called. Clearing it here must not move the
    // date, and the start checked below is still two hours ahead.
    Clock::SetSystemOffset({});
    EXPECT_TRUE(Clock::FollowsFrames());
    EXPECT_FALSE(Clock::IsFrozen());
    const DateTime start = Clock::UtcNow();
    EXPECT_LT(std::llabs(start.ToUnixMilliseconds() - (before + 7'200'000)), 60'000);
    EXPECT_EQ(Clock::UtcNow(), start) << "no frame, no time";

    const DateTime moved(2030, 6, 1, 8, 0, 0, DateTimeKind::Utc);
    struct Step {
        const char* name;
        std::function<void(Engine&)> act;
        DateTime expected;
        double frameSeconds;
    };
    // The steps build on one another, so their order matters. 3600 frames make 60 seconds, so 30
    // frames add 0.5. The frame count goes 60, 60, 60.5 and then stays, since neither Set, Advance
    // nor a negative frame adds to it.
    const Step steps[] = {
        {"a minute of frames", [](Engine& e) { e.StepFrames(3600); },
         start.Add(TimeSpan::FromSeconds(60.0)), 60.0},
        {"set moves the date", [&](Engine&) { Clock::Set(moved); }, moved, 60.0},
        {"and the frames go on from it", [](Engine& e) { e.StepFrames(30); },
         moved.Add(TimeSpan::FromSeconds(0.5)), 60.5},
        {"advance moves it back", [](Engine&) { Clock::Advance(-3600.0); },
         moved.Add(TimeSpan::FromSeconds(0.5 - 3600.0)), 60.5},
        {"a broken frame moves nothing", [](Engine& e) { e.Step(-1.0f); },
         moved.Add(TimeSpan::FromSeconds(0.5 - 3600.0)), 60.5},
    };
    {
        Engine engine;
        for (const auto& step : steps) {
            step.act(engine);
            // Set and Advance must not freeze a clock that follows frames, although Advance does
            // freeze one running on the system clock.
            EXPECT_TRUE(Clock::FollowsFrames()) << step.name;
            // Float frames: a few microseconds over an hour of them.
            EXPECT_NEAR((Clock::UtcNow() - step.expected).TotalSeconds(), 0.0, 1e-4) << step.name;
            EXPECT_NEAR(Clock::FrameSeconds(), step.frameSeconds, 1e-4) << step.name;
        }
    }
    Clock::UseSystem();
    EXPECT_FALSE(Clock::FollowsFrames());
    EXPECT_LT(std::llabs(Clock::UnixMilliseconds() - SystemMilliseconds()), 60'000);
}

// Off the headless device the frames leave the date alone.
TEST_F(ClockTest, FramesDoNotMoveAFrozenOrSystemClock) {
    const DateTime frozen(2024, 1, 1, DateTimeKind::Utc);
    Clock::Set(frozen);
    Engine engine;
    // Two seconds of frames; the frozen date is compared exactly, so the smallest shift would
    // show.
    engine.StepFrames(120);
    EXPECT_EQ(Clock::UtcNow(), frozen);
    Clock::UseSystem();
    engine.StepFrames(120);
    EXPECT_LT(std::llabs(Clock::UnixMilliseconds() - SystemMilliseconds()), 60'000);
}

}  // namespace
}  // namespace engine
