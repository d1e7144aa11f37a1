#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// The frame-driven clock of async tasks: delays and cancellation time-outs are
// timers checked once a frame. The frame loop calls Tick right after
// MainThread::Drain; tests move Time::time / Time::realtimeSinceStartup
// forward and call MainThread::Drain() and TaskScheduler::Tick() themselves.
class TaskScheduler {
public:
    using TimerId = std::uint64_t;

    // Runs, on the calling (main) thread, every timer that was due when the
    // tick began: game-time timers against Time::time, then real-time timers
    // against Time::realtimeSinceStartup, each clock in order of due time and
    // then of creation. A timer added while ticking runs at the next tick
    // at the earliest, so a zero delay means "next frame".
    static void Tick();

    // Calls `action` at the first tick at which `seconds` (negative or NaN
    // count as 0) of the chosen clock have passed since now. Thread-safe.
    static TimerId Schedule(double seconds, bool realtime, std::function<void()> action);
    // Drops a timer that has not run; false when it already ran or never existed.
    static bool Cancel(TimerId id);
    static std::size_t PendingTimers();
    // Drops every pending timer without running it (tests, shut-down). Tasks
    // that waited on them and that nothing else can complete are freed.
    static void Reset();

    // Receives the failure of every task that completed with an error nobody
    // awaited or read. Called on the thread that frees the task. The default
    // logs "Unobserved task exception: " + the error's message. An empty
    // handler restores the default.
    using UnobservedHandler = std::function<void(std::exception_ptr)>;
    static void SetUnobservedExceptionHandler(UnobservedHandler handler);
    static void ReportUnobservedException(std::exception_ptr error);
};

}  // namespace engine
