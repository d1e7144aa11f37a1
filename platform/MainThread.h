#pragma once

#include <cstddef>
#include <functional>

namespace engine {

// Hand-off from other threads to the main thread. Any thread may Post; the
// frame loop drains the queue once a frame, running only what was queued when
// the drain began, so an action that posts another runs it next frame.
class MainThread {
public:
    static void Post(std::function<void()> action);
    // Runs the queued actions on the calling thread; returns how many ran.
    static int Drain();
    // The thread that first drained (or called MarkCurrent) is the main thread.
    static void MarkCurrent();
    static bool IsCurrent();
    static std::size_t Pending();
    // Blocks the calling thread until something is queued or the time-out
    // (real seconds) passes; true when work is waiting. For tests and the
    // headless runner that wait on network threads without spinning.
    static bool WaitForWork(double timeoutSeconds);
};

}  // namespace engine
