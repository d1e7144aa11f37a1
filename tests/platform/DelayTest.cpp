/*
 * Exercises timed delays, cancellation tokens and time-outs against a clock that moves only when a
 * test calls Frame. A coroutine runs up to its first co_await as soon as it is called, leaving a
 * timer in TaskScheduler. From there either a later tick finds the timer due, or a cancel ends the
 * wait at once. The clocks, the main-thread queue and the timers are shared by the whole process,
 * so the fixture clears them around each test, and loops that leave timers behind clear them
 * between rounds.
 */
#include "platform/async/Delay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Time.h"
#include "platform/async/CancellationToken.h"
#include "platform/async/TaskScheduler.h"

namespace engine {
namespace {

// Drives the frame clock as the frame loop does: time moves, the hand-off
// queue drains, then due timers run.
class FrameClock : public ::testing::Test {
protected:
    // Due times are measured from the current clocks, so both start from their reset state and
    // work left in the queue is flushed before a test creates timers.
    void SetUp() override {
        MainThread::MarkCurrent();
        MainThread::Drain();
        Time::Reset();
    }
    // Timers go first, so that anything their removal hands to the main thread is drained here and
    // not during the next test.
    void TearDown() override {
        TaskScheduler::Reset();
        MainThread::Drain();
        Time::Reset();
    }
    // Game time moves by `game` (scaled), real time by `real`.
    void Frame(double game, double real) {
        // Both clocks move before the tick, so a timer that falls due within this frame fires in
        // this same call.
        Time::time += game;
        Time::realtimeSinceStartup += real;
        MainThread::Drain();
        TaskScheduler::Tick();
    }
    void Frame(double seconds) { Frame(seconds, seconds); }
};

// Sits inside a coroutine frame to reveal when that frame is destroyed. The flag must outlive the
// frame, because the destructor writes through the pointer.
struct FreedProbe {
    bool* freed;
    ~FreedProbe() { *freed = true; }
};

using DelayTest = FrameClock;
using CancellationTokenTest = FrameClock;

TEST_F(DelayTest, CompletesAtTheFirstTickAfterItsGameTime) {
    // Due at game time 1.0. The frames reach 0.5, 0.99 and then 1.0, so reaching the due time
    // exactly is enough.
    auto delay = Delay(1.0);
    Frame(0.5);
    EXPECT_FALSE(delay.IsCompleted());
    Frame(0.49);
    EXPECT_FALSE(delay.IsCompleted());
    Frame(0.01);
    EXPECT_TRUE(delay.IsCompletedSuccessfully());
    EXPECT_EQ(TaskScheduler::PendingTimers(), 0u);
}

TEST_F(DelayTest, GameTimeStandsStillWhilePausedButRealTimeGoesOn) {
    auto game = Delay(2.0);
    auto real = Delay(2.0, /*realtime=*/true);
    Frame(0.0, 3.0);  // time scale 0: only real time passes
    EXPECT_FALSE(game.IsCompleted());
    EXPECT_TRUE(real.IsCompleted());
    Frame(2.0, 0.0);
    EXPECT_TRUE(game.IsCompleted());
}

TEST_F(DelayTest, ZeroAndNegativeDelaysCompleteAtTheNextTickNotDuringTheCall) {
    for (double seconds : {0.0, -1.0}) {
        auto delay = Delay(seconds);
        EXPECT_FALSE(delay.IsCompleted()) << seconds;
        // No time passes, yet the tick still runs, which is all a delay that is already due needs.
        Frame(0.0);
        EXPECT_TRUE(delay.IsCompleted()) << seconds;
    }
}

TEST_F(DelayTest, AZeroDelayStartedByATickWaitsForTheNextTick) {
    int frames = 0;
    // The counter comes in as a parameter because parameters are copied into the coroutine frame,
    // while captures would die with the temporary lambda at the end of this statement.
    auto loop = [](int* frames) -> Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await Delay(0.0);
            ++*frames;
        }
    }(&frames);
    Frame(0.0);
    // The first tick resumes the loop, which starts its second zero delay inside that tick. Were
    // that delay served by the same tick, the count would already be 3 here.
    EXPECT_EQ(frames, 1);
    Frame(0.0);
    Frame(0.0);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(loop.IsCompleted());
}

TEST_F(DelayTest, DueDelaysResumeInOrderOfDueTimeThenCreation) {
    std::vector<std::string> order;
    // The returned tasks are dropped, yet the coroutines go on waiting. The name is taken by value
    // so that it is still there after the delay.
    auto wait = [](double s, std::string name, std::vector<std::string>* order) -> Task<void> {
        co_await Delay(s);
        order->push_back(name);
    };
    wait(2.0, "two", &order);
    wait(1.0, "one-a", &order);
    wait(1.0, "one-b", &order);
    // One long frame makes all three due together, so only the scheduler's ordering decides: due
    // time 1.0 before 2.0, and creation order between the two at 1.0.
    Frame(5.0);
    EXPECT_EQ(order, (std::vector<std::string>{"one-a", "one-b", "two"}));
}

TEST_F(DelayTest, CancelingTheTokenEndsTheDelayWithThatTokenAndDropsItsTimer) {
    CancellationTokenSource cts;
    std::string outcome;
    auto task = [](CancellationToken token, std::string* outcome) -> Task<void> {
        try {
            co_await Delay(10.0, token);
            *outcome = "elapsed";
        } catch (const OperationCanceledException& e) {
            *outcome = e.Token() == token ? "canceled by token" : "canceled by another";
        }
    }(cts.Token(), &outcome);
    EXPECT_EQ(TaskScheduler::PendingTimers(), 1u);
    // Cancel resumes the coroutine before it returns: the outcome is checked next with no frame in
    // between.
    cts.Cancel();
    EXPECT_EQ(outcome, "canceled by token");
    EXPECT_EQ(TaskScheduler::PendingTimers(), 0u);

    // With a token that is already canceled the delay is over on return and adds no timer.
    auto already = Delay(1.0, cts.Token());
    EXPECT_TRUE(already.IsCanceled());
    EXPECT_EQ(TaskScheduler::PendingTimers(), 0u);
}

TEST_F(DelayTest, ResetFreesCoroutinesWaitingOnDelays) {
    bool freed = false;
    // Dropping the task does not end the coroutine, as the flag is still false afterwards. Reset
    // destroys the suspended frame, and with it the probe.
    [](bool* freed) -> Task<void> {
        FreedProbe probe{freed};
        co_await Delay(100.0);
    }(&freed);
    EXPECT_FALSE(freed);
    TaskScheduler::Reset();
    EXPECT_TRUE(freed);
}

TEST_F(CancellationTokenTest, CancelAfterFollowsTheChosenClock) {
    struct Case {
        bool realtime;
        double game;
        double real;
        bool canceled;
    };
    // Each row moves one clock only, against a time-out of 1.0. In the second row, 5.0 of real
    // time leaves a game-time source uncanceled.
    const Case cases[] = {
        {false, 1.0, 0.0, true},
        {false, 0.0, 5.0, false},
        {true, 0.0, 1.0, true},
        {true, 5.0, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "realtime " << c.realtime << " game " << c.game << " real " << c.real);
        CancellationTokenSource cts;
        cts.CancelAfter(1.0, c.realtime);
        Frame(c.game, c.real);
        EXPECT_EQ(cts.IsCancellationRequested(), c.canceled);
        // Rows that do not cancel leave their timer pending, and the clocks run on between rows,
        // so it is dropped before the next one.
        TaskScheduler::Reset();
    }
}

TEST_F(CancellationTokenTest, CancelAfterAgainReplacesTheEarlierTimeOut) {
    CancellationTokenSource cts;
    cts.CancelAfter(1.0);
    cts.CancelAfter(3.0);
    EXPECT_EQ(TaskScheduler::PendingTimers(), 1u);
    // Past the first time-out of 1.0 but short of the second at 3.0, so a leftover first timer
    // would show up here.
    Frame(2.0);
    EXPECT_FALSE(cts.IsCancellationRequested());
    Frame(1.0);
    EXPECT_TRUE(cts.IsCancellationRequested());

    CancellationTokenSource now;
    // A zero time-out cancels within the call, unlike a zero delay, which waits for a tick.
    now.CancelAfter(0.0);
    EXPECT_TRUE(now.IsCancellationRequested());
}

TEST_F(CancellationTokenTest, ATimeOutFiresEvenWhenOnlyItsTokenIsKept) {
    // The source is a temporary that is gone after this statement, so the pending time-out cannot
    // depend on the source object.
    CancellationToken token = CancellationTokenSource(1.0).Token();
    Frame(1.0);
    EXPECT_TRUE(token.IsCancellationRequested());
}

TEST_F(CancellationTokenTest, RegisteredCallbacksRunOnceAndUnregisterWithTheirHandle) {
    CancellationTokenSource cts;
    std::vector<int> calls;
    // The handle has to be kept: a registration ends when its handle is destroyed, as the scoped
    // one below shows.
    auto first = cts.Token().Register([&] { calls.push_back(1); });
    auto second = cts.Token().Register([&] { calls.push_back(2); });
    second.Unregister();
    {
        auto scoped = cts.Token().Register([&] { calls.push_back(3); });
    }
    cts.Cancel();
    cts.Cancel();
    EXPECT_EQ(calls, std::vector<int>{1});

    auto late = cts.Token().Register([&] { calls.push_back(4); });
    EXPECT_EQ(calls, (std::vector<int>{1, 4})) << "runs at once when already canceled";
}

TEST_F(CancellationTokenTest, ANoneTokenNeverCancels) {
    CancellationToken none;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    bool called = false;
    auto registration = none.Register([&] { called = true; });
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    EXPECT_FALSE(called);
}

// The chat connection waits under a time-out linked with a caller's source and
// must tell the two apart afterwards.
TEST_F(CancellationTokenTest, ALinkedSourceCancelsWithAnyParentAndTheCauseIsVisible) {
    for (bool byTimeout : {true, false}) {
        SCOPED_TRACE(byTimeout ? "time-out" : "caller");
        CancellationTokenSource caller;
        CancellationTokenSource timeout;
        timeout.CancelAfter(15.0);
        auto linked = CancellationTokenSource::CreateLinked({timeout.Token(), caller.Token()});
        std::string cause;
        // The sources are passed by value, and the copies share state with the originals:
        // canceling the outer caller is seen through the copy in the handler.
        [](CancellationToken token, CancellationTokenSource timeout, CancellationTokenSource caller,
           std::string* cause) -> Task<void> {
            try {
                co_await Delay(100.0, token);
            } catch (const OperationCanceledException&) {
                if (timeout.IsCancellationRequested())
                    *cause = "time-out";
                else if (caller.IsCancellationRequested())
                    *cause = "caller";
            }
        }(linked.Token(), timeout, caller, &cause);

        if (byTimeout) {
            // 15.0 reaches the time-out but not the delay of 100.0, so only cancellation can have
            // ended the wait.
            Frame(15.0);
        } else {
            caller.Cancel();
        }
        EXPECT_TRUE(linked.IsCancellationRequested());
        EXPECT_EQ(cause, byTimeout ? "time-out" : "caller");
        // In the caller round the 15.0 time-out has not fired yet, so its timer is removed here.
        TaskScheduler::Reset();
    }

    CancellationTokenSource canceled;
    canceled.Cancel();
    EXPECT_TRUE(
        CancellationTokenSource::CreateLinked({canceled.Token()}).IsCancellationRequested());
}

TEST_F(CancellationTokenTest, CancelingALinkedSourceLeavesItsParentsAlone) {
    CancellationTokenSource parent;
    auto linked = CancellationTokenSource::CreateLinked({parent.Token()});
    // Cancellation travels from parent to linked source only, so one waiter giving up does not
    // cancel others that share the parent.
    linked.Cancel();
    EXPECT_FALSE(parent.IsCancellationRequested());
}

}  // namespace
}  // namespace engine
