/*
 * Drives coroutines on a component through Engine::Step and checks on which frame, and in which
 * order, they go on. StartCoroutine runs a body to its first await at once; after that each Step
 * moves time on and resumes the routines whose wait is over, in start order. The bodies write to a
 * log or counter that the test reads between steps. They are lambdas that reach their captures
 * through the closure object, so a closure has to stay alive as long as its routine can still
 * resume.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Routine;

class Host : public engine::Component {};

class RoutineTest : public ::testing::Test {
public:
    // Declared first so that the engine exists when host's initialiser creates its object; being
    // first, it is also destroyed last, after log.
    Engine engine;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineTest, RunsToFirstAwaitAtOnceAndResumesOnLaterFrames) {
    auto body = [this]() -> Routine {
        log.push_back("start@" + std::to_string(engine::Time::frameCount));
        co_await engine::NextFrame();
        log.push_back("next@" + std::to_string(engine::Time::frameCount));
        co_await engine::WaitForEndOfFrame();
        log.push_back("end@" + std::to_string(engine::Time::frameCount));
    };
    host->StartCoroutine(body());
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    engine.Step(0.01f);
    // One Step is enough for both awaits: the frame count goes to 1, NextFrame ends, and
    // WaitForEndOfFrame then ends within that same frame, hence "end@1" and not "end@2".
    EXPECT_EQ(log, (std::vector<std::string>{"start@0", "next@1", "end@1"}));
}

TEST_F(RoutineTest, WaitsInGameTimeStandStillAtTimeScaleZero) {
    struct Case {
        const char* name;
        std::function<Routine(bool&)> make;
        bool doneWhilePaused;
    };
    std::vector<Case> cases = {
        {"game seconds",
         [](bool& done) -> Routine {
             co_await engine::WaitForSeconds(0.5);
             done = true;
         },
         false},
        {"real seconds",
         [](bool& done) -> Routine {
             co_await engine::WaitForSecondsRealtime(0.5);
             done = true;
         },
         true},
    };
    for (auto& c : cases) {
        // The routine keeps a reference to this local, so it has to finish within the iteration.
        // The 0.6 s at scale 1 sees to that: the paused second counted nothing towards the 0.5 s
        // of game time.
        bool done = false;
        engine::Time::timeScale = 0.0f;
        host->StartCoroutine(c.make(done));
        engine.StepSeconds(1.0f);
        EXPECT_EQ(done, c.doneWhilePaused) << c.name;
        engine::Time::timeScale = 1.0f;
        engine.StepSeconds(0.6f);
        EXPECT_TRUE(done) << c.name;
    }
}

TEST_F(RoutineTest, SecondsWaitResumesOnTheFirstFrameItIsOver) {
    double resumedAt = -1;
    auto body = [&]() -> Routine {
        co_await engine::WaitForSeconds(0.1);
        resumedAt = engine::Time::time;
    };
    host->StartCoroutine(body());
    // As a float, 0.02 is slightly less than 0.02, so five frames add up to just under 0.1 s and
    // the wait is not over yet.
    engine.StepFrames(5, 0.02f);
    EXPECT_LT(resumedAt, 0);
    engine.Step(0.02f);
    EXPECT_NEAR(resumedAt, 0.12, 1e-6) << "0.1 s is reached on the sixth 20 ms frame";
}

TEST_F(RoutineTest, NestedRoutineFinishesBeforeItsCaller) {
    auto inner = [this]() -> Routine {
        log.push_back("inner begins");
        co_await engine::NextFrame();
        log.push_back("inner ends");
    };
    auto outer = [&, this]() -> Routine {
        log.push_back("outer begins");
        co_await inner();
        log.push_back("outer ends");
    };
    host->StartCoroutine(outer());
    // Awaiting a routine starts it on the spot, so "inner begins" is logged before any Step. When
    // it ends, the caller goes on in the same Step and not a frame later.
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner begins"}));
    engine.Step(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner begins", "inner ends",
                                             "outer ends"}));
}

TEST_F(RoutineTest, StopsWithItsComponent) {
    struct Case {
        const char* name;
        std::function<void(RoutineTest&)> stop;
        int ticksAfter;  // destruction waits for the end of the frame
    };
    // Each routine has ticked once when stop runs, so 1 means it was not resumed again. Destroy is
    // called between frames and takes effect at the end of the next one, whose pass still resumes
    // the routine once, hence 2.
    std::vector<Case> cases = {
        {"disable", [](RoutineTest& t) { t.host->SetEnabled(false); }, 1},
        {"deactivate", [](RoutineTest& t) { t.host->gameObject->SetActive(false); }, 1},
        {"stop all", [](RoutineTest& t) { t.host->StopAllCoroutines(); }, 1},
        {"destroy", [](RoutineTest& t) { engine::Destroy(t.host->gameObject); }, 2},
    };
    for (auto& c : cases) {
        // A new host for each case, because the one before has been disabled, deactivated or
        // destroyed.
        host = GameObject::Create("host")->AddComponent<Host>();
        int ticks = 0;
        auto body = [&]() -> Routine {
            for (;;) {
                co_await engine::NextFrame();
                ++ticks;
            }
        };
        host->StartCoroutine(body());
        engine.Step(0.01f);
        EXPECT_EQ(ticks, 1) << c.name;
        c.stop(*this);
        engine.StepFrames(3);
        EXPECT_EQ(ticks, c.ticksAfter) << c.name;
    }
}

TEST_F(RoutineTest, ConditionWaitsAndHandleStop) {
    int counter = 0;
    bool until = false, whileDone = false;
    auto untilBody = [&]() -> Routine {
        co_await engine::WaitUntil([&] { return counter >= 3; });
        until = true;
    };
    auto whileBody = [&]() -> Routine {
        co_await engine::WaitWhile([&] { return counter < 2; });
        whileDone = true;
    };
    host->StartCoroutine(untilBody());
    host->StartCoroutine(whileBody());
    bool stoppedRan = false;
    auto stopped = [&]() -> Routine {
        co_await engine::NextFrame();
        stoppedRan = true;
    };
    // The body has already run to its await here, so the stop has to prevent the resume, not the
    // start.
    auto handle = host->StartCoroutine(stopped());
    host->StopCoroutine(handle);
    for (int i = 0; i < 4; ++i) {
        // Raised before the Step, so the pass sees the new value: at 2 the WaitWhile ends, at 3
        // the WaitUntil, each in that very frame.
        ++counter;
        engine.Step(0.01f);
        EXPECT_EQ(whileDone, counter >= 2) << counter;
        EXPECT_EQ(until, counter >= 3) << counter;
    }
    EXPECT_FALSE(stoppedRan);
}

// Routines due in one frame resume in the order they were started, whatever
// they wait for and whenever their waits end; one stopped earlier in the
// pass, or started during it, is not resumed by it.
TEST_F(RoutineTest, DueRoutinesResumeInStartOrder) {
    struct Case {
        const char* name;
        // Functions that make the awaiter, not awaiters: each wait is created inside its own
        // coroutine, when the routine starts.
        std::vector<std::function<engine::detail::WaitAwaiter()>> waits;
        std::vector<std::string> firstResumes;  // the first frame with resumes
    };
    auto seconds = [](double s) { return [s] { return engine::WaitForSeconds(s); }; };
    auto real = [](double s) { return [s] { return engine::WaitForSecondsRealtime(s); }; };
    auto next = [] { return engine::NextFrame(); };
    auto until = [] {
        // Worked out when the routine starts, so the condition turns true on the second 0.1 s
        // frame, along with the 0.15 s wait.
        const double at = engine::Time::time + 0.15;
        return engine::WaitUntil([at] { return engine::Time::time >= at; });
    };
    // Steps are 0.1 s long. In the first case the waits of 0.15, 0.12 and 0.11 s all end on the
    // second frame, so the start order has to win over the wake times. In the mixed case only
    // NextFrame and the 0.05 s real wait are over on the first frame, which gives "1" and "2".
    std::vector<Case> cases = {
        {"later wakes first", {seconds(0.15), seconds(0.12), seconds(0.11)}, {"0", "1", "2"}},
        {"mixed kinds", {seconds(0.15), next, real(0.05), until, seconds(0.11)}, {"1", "2"}},
        {"same wake", {seconds(0.2), seconds(0.2), seconds(0.2)}, {"0", "1", "2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> resumed;
        // Both parameters are taken by value, so the coroutine frame holds its own copies after
        // the loop variable and the call are gone.
        auto body = [&resumed](int i,
                               std::function<engine::detail::WaitAwaiter()> wait) -> Routine {
            co_await wait();
            resumed.push_back(std::to_string(i));
        };
        for (std::size_t i = 0; i < c.waits.size(); ++i)
            host->StartCoroutine(body(static_cast<int>(i), c.waits[i]));
        while (resumed.empty()) engine.Step(0.1f);
        EXPECT_EQ(resumed, c.firstResumes) << c.name;
        // Four more frames outlast the longest wait, so no routine is left to write into resumed
        // once this iteration ends.
        engine.StepFrames(4, 0.1f);
        EXPECT_EQ(resumed.size(), c.waits.size()) << c.name;
    }
}

// Frames where many timed waits end at once among many that go on, and
// frames where only one or two end: each routine resumes on the frame its
// wait ends, in start order, and waits again.
TEST_F(RoutineTest, ManyWaitsEndingTogetherResumeInStartOrderAndTheRestOnTime) {
    constexpr int kRoutines = 40;
    constexpr int kRounds = 2;
    // The longest period is 8 (i = 4 gives 2 + 20 % 7), and two rounds of it take exactly 16
    // frames, so all routines have finished by the last one.
    constexpr int kFrames = 16;
    // Routine i waits `period` frames of 0.1 s each round; a third of them
    // one frame, the rest scattered over two to eight.
    auto periodOf = [](int i) { return i % 3 == 0 ? 1 : 2 + (i * 5) % 7; };
    std::vector<std::vector<int>> resumedByFrame(kFrames + 1);
    // Declared outside the loop because the bodies read it by reference to file each resume under
    // the current step.
    int frame = 0;
    auto body = [&](int i) -> Routine {
        for (int round = 0; round < kRounds; ++round) {
            // The float step of 0.1 is slightly more than 0.1, so a wait of n periods is over on
            // the n-th frame and does not slip to the next.
            co_await engine::WaitForSeconds(0.1 * periodOf(i));
            resumedByFrame[static_cast<std::size_t>(frame)].push_back(i);
        }
    };
    for (int i = 0; i < kRoutines; ++i) host->StartCoroutine(body(i));
    for (frame = 1; frame <= kFrames; ++frame) {
        engine.Step(0.1f);
        // A routine with period 5 is due on frames 5 and 10; on frame 15 the quotient 3 exceeds
        // kRounds, so it is left out. Filling by rising i gives the start order.
        std::vector<int> expected;
        for (int i = 0; i < kRoutines; ++i)
            if (frame % periodOf(i) == 0 && frame / periodOf(i) <= kRounds) expected.push_back(i);
        EXPECT_EQ(resumedByFrame[static_cast<std::size_t>(frame)], expected) << "frame " << frame;
    }
}

TEST_F(RoutineTest, PassSkipsRoutinesStoppedOrStartedDuringIt) {
    std::vector<std::string> resumed;
    // Still empty when stopper starts; it is set right after, before the Step in which stopper
    // first reads it.
    engine::RoutineHandle victim;
    auto late = [&]() -> Routine {
        co_await engine::NextFrame();
        resumed.push_back("late");
    };
    auto stopper = [&]() -> Routine {
        co_await engine::WaitForSeconds(0.1);
        resumed.push_back("stopper");
        host->StopCoroutine(victim);
        host->StartCoroutine(late());
    };
    auto stopped = [&]() -> Routine {
        co_await engine::WaitForSeconds(0.1);
        resumed.push_back("stopped");
    };
    host->StartCoroutine(stopper());
    victim = host->StartCoroutine(stopped());
    engine.Step(0.1f);
    // Both waits end in this pass, but stopper was started first and removes the other before its
    // turn. The routine it starts meanwhile waits for the next frame.
    EXPECT_EQ(resumed, (std::vector<std::string>{"stopper"}));
    engine.Step(0.1f);
    EXPECT_EQ(resumed, (std::vector<std::string>{"stopper", "late"}));
}

// Many routines stopped while waiting long leave nothing that delays or
// drops the ones still running.
TEST_F(RoutineTest, LongWaitsStoppedInBulkLeaveTheRestOnTime) {
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        for (;;) {
            co_await engine::WaitForSeconds(0.5);
            ++ticks;
        }
    };
    auto sleeper = []() -> Routine { co_await engine::WaitForSeconds(3600.0); };
    host->StartCoroutine(ticker());
    for (int round = 0; round < 20; ++round) {
        auto* other = GameObject::Create("sleeper")->AddComponent<Host>();
        for (int i = 0; i < 50; ++i) other->StartCoroutine(sleeper());
        engine::Destroy(other->gameObject);
        engine.Step(0.25f);
    }
    // Twenty rounds of 0.25 s make 5 s, which is ten waits of 0.5 s. 0.25 is exact in binary, so
    // no rounding shifts a tick. By then 1000 sleepers have been started and dropped.
    EXPECT_EQ(ticks, 10);
}

// A handle keeps naming its own routine while the routines around it are
// freed and others started: stopping by handle stops that one alone.
TEST_F(RoutineTest, HandlesStopTheirOwnRoutineAfterOthersAreFreed) {
    constexpr std::size_t kCount = 80;
    std::vector<int> resumes(kCount, 0);
    auto counting = [&resumes](std::size_t i) -> Routine {
        for (;;) {
            co_await engine::NextFrame();
            ++resumes[i];
        }
    };
    std::vector<engine::RoutineHandle> handles;
    std::vector<bool> stopped(kCount, false);
    auto stop = [&](std::size_t i) {
        host->StopCoroutine(handles[i]);
        stopped[i] = true;
    };
    for (std::size_t i = 0; i < kCount / 2; ++i)
        handles.push_back(host->StartCoroutine(counting(i)));
    // Every third goes and is freed; new ones come after the survivors.
    for (std::size_t i = 0; i < kCount / 2; i += 3) stop(i);
    engine.Step(0.01f);
    for (std::size_t i = kCount / 2; i < kCount; ++i)
        handles.push_back(host->StartCoroutine(counting(i)));
    // Takes the indices 1, 4, 7 and so on, none of which was stopped before, from both the old and
    // the new half. The Step after each stop lets the freeing happen between stops, so later
    // handles are used after the routines have moved.
    for (std::size_t i = 1; i < kCount; i += 3) {
        stop(i);
        engine.Step(0.01f);
    }
    // The totals differ because routines started and stopped at different times, so only the gain
    // over one more frame is compared.
    const std::vector<int> before = resumes;
    engine.Step(0.01f);
    for (std::size_t i = 0; i < kCount; ++i)
        EXPECT_EQ(resumes[i] - before[i], stopped[i] ? 0 : 1) << "routine " << i;
}

// A stopped routine's frame, with what it holds, is let go at the end of the
// routine pass after the stop, wherever the routine stands among the others:
// late, first, or moved up by the freeing of those before it.
TEST_F(RoutineTest, StoppedRoutinesLetGoOfWhatTheyHoldWhereverTheyStand) {
    struct Held {
        std::vector<std::string>* log;
        std::string name;
        ~Held() { log->push_back(name); }
    };
    auto holding = [this](std::string name) -> Routine {
        // Built in place, so its destructor logs once, when the coroutine frame is destroyed; the
        // endless loop never leaves the scope by itself.
        const Held held{&log, std::move(name)};
        for (;;) co_await engine::NextFrame();
    };
    std::vector<engine::RoutineHandle> handles;
    for (const char* name : {"a", "b", "c", "d", "e"})
        handles.push_back(host->StartCoroutine(holding(name)));
    // log is not cleared between rounds, so freed lists everything let go so far. By the last
    // round all five are stopped, and no Held is left to write to log when the fixture goes.
    const struct {
        std::vector<std::size_t> stop;
        std::vector<std::string> freed;
    } rounds[] = {
        {{3}, {"d"}},
        {{4, 0}, {"d", "a", "e"}},  // in start order, whatever the order of the stops
        {{2}, {"d", "a", "e", "c"}},
        {{1}, {"d", "a", "e", "c", "b"}},
    };
    for (const auto& round : rounds) {
        for (std::size_t i : round.stop) host->StopCoroutine(handles[i]);
        engine.Step(0.01f);
        EXPECT_EQ(log, round.freed);
    }
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingByName) {
    int once = 0, repeated = 0;
    host->Invoke(
        "once", [&] { ++once; }, 0.1f);
    host->InvokeRepeating(
        "tick", [&] { ++repeated; }, 0.0f, 0.25f);
    EXPECT_TRUE(host->IsInvoking("tick"));
    engine.StepSeconds(1.0f, 0.05f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 5);  // at 0.05 (the first frame after the call), 0.25, 0.5, 0.75, 1.0
    host->CancelInvoke("tick");
    // A repeat still running would add calls at 1.25, 1.5, 1.75 and 2.0 s, so an unchanged count
    // shows the cancel worked.
    engine.StepSeconds(1.0f, 0.05f);
    EXPECT_EQ(repeated, 5);
    EXPECT_FALSE(host->IsInvoking("tick"));
}

}  // namespace
