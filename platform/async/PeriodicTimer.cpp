#include "platform/async/PeriodicTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/FrameTimers.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace engine {
namespace {

struct TimerState {
    std::mutex mutex;
    // Wakes the timer's thread (stop, frames moved) and, on frames, the frame
    // loop waiting for a tick to finish.
    std::condition_variable wake;
    bool stopped = false;
    // On frames only: the next tick's due time and how far the frames have
    // come, both in Clock::FrameSeconds; `reached` stays below any due time
    // until the frame loop's first turn.
    double due = 0.0;
    double reached = -1.0;
    // On frames only: a tick is running. A tick that stops its own timer
    // sets `stopped` before it returns, so the frame loop waits on this too,
    // or it would read the tick's writes half done.
    bool ticking = false;
    // On frames only: the timer's thread, once known, and the processor it
    // is held to (-1: none yet).
    std::thread::native_handle_type thread{};
    bool threadKnown = false;
    int heldTo = -1;
};

// The timers on frames, for the frame loop to wait on.
struct FrameTimerList {
    std::mutex mutex;
    std::vector<std::weak_ptr<TimerState>> timers;
    // No live timer is due before this (it may lie before the true earliest,
    // never after it), so a frame before it has nothing to hand over.
    double earliestDue = std::numeric_limits<double>::infinity();
};

FrameTimerList& TheFrameTimers() {
    static FrameTimerList list;
    return list;
}

std::chrono::steady_clock::duration Seconds(double seconds) {
    if (!(seconds > 0.0)) seconds = 0.0;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

double ToSeconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

// A due tick is a hand-over to the timer's thread and back while the frame
// loop waits. Woken on a processor of its own, a sleeping thread costs several
// times the tick in wake-ups, however idle the machine; held to the frame
// loop's processor, it runs there in the frame loop's stead, the loop just
// gives way. Only where the tick runs changes, never when or what it sees.
// The caller holds the state's mutex with the timer not stopped, so its
// thread has not ended.
void HoldToFrameLoopsProcessor(TimerState& state) {
#if defined(__linux__)
    if (!state.threadKnown) return;
    const int cpu = sched_getcpu();
    if (cpu < 0 || cpu >= CPU_SETSIZE || cpu == state.heldTo) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // A refusal (a narrower set imposed from outside) leaves the thread
    // where the system puts it, and is not asked again until the loop moves.
    pthread_setaffinity_np(state.thread, sizeof set, &set);
    state.heldTo = cpu;
#else
    (void)state;
#endif
}

void RunTick(const std::function<void()>& tick) {
    try {
        if (tick) tick();
    } catch (const std::exception& e) {
        Log::Error(std::string("PeriodicTimer: a tick failed: ") + e.what());
    }
}

std::thread StartOnHost(std::shared_ptr<TimerState> state,
                        std::chrono::steady_clock::duration period,
                        std::chrono::steady_clock::duration first, std::function<void()> tick) {
    return std::thread([state, period, first, tick = std::move(tick)] {
        // Ticks follow a fixed schedule, so a slow tick does not shift the later ones.
        auto due = std::chrono::steady_clock::now() + first;
        std::unique_lock lock(state->mutex);
        for (;;) {
            if (state->wake.wait_until(lock, due, [&] { return state->stopped; })) return;
            lock.unlock();
            RunTick(tick);
            lock.lock();
            due += period;
            auto now = std::chrono::steady_clock::now();
            if (due < now) due = now;  // missed ticks are not made up in a burst
        }
    });
}

std::thread StartOnFrames(std::shared_ptr<TimerState> state, double period, double first,
                          std::function<void()> tick) {
    // The due time is fixed here, on the starting thread, not when the new
    // thread first runs, and even a tick due at once waits for the frame
    // loop's turn, so nothing depends on the host's scheduling.
    state->due = Clock::FrameSeconds() + first;
    {
        auto& list = TheFrameTimers();
        std::lock_guard lock(list.mutex);
        std::erase_if(list.timers, [](const auto& weak) { return weak.expired(); });
        list.timers.push_back(state);
        list.earliestDue = std::min(list.earliestDue, state->due);
    }
    std::thread thread([state, period, tick = std::move(tick)] {
        std::unique_lock lock(state->mutex);
        for (;;) {
            state->wake.wait(lock, [&] { return state->stopped || state->due <= state->reached; });
            if (state->stopped) return;
            state->ticking = true;
            lock.unlock();
            RunTick(tick);
            lock.lock();
            state->ticking = false;
            state->due += period;
            // As on the host, the ticks a long jump passed over are not made
            // up in a burst: one more runs at once, and the period goes on
            // from there.
            if (state->due < state->reached) state->due = state->reached;
            // Woken after the lock is let go, the frame loop need not wait for it.
            lock.unlock();
            state->wake.notify_all();
            lock.lock();
        }
    });
    std::lock_guard lock(state->mutex);
    state->thread = thread.native_handle();
    state->threadKnown = true;
    return thread;
}

}  // namespace

struct PeriodicTimer::Shared : TimerState {};

void CatchUpFrameTimers() {
    auto& list = TheFrameTimers();
    const double now = Clock::FrameSeconds();
    std::vector<std::shared_ptr<TimerState>> timers;
    {
        std::lock_guard lock(list.mutex);
        if (list.earliestDue > now) return;
        std::erase_if(list.timers, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : list.timers)
            if (auto state = weak.lock()) timers.push_back(std::move(state));
    }
    // A timer started by one of the ticks below is due a period on at the
    // earliest, so the snapshot holds every timer with a tick due now. A
    // timer not due sleeps on with the last frame it was due in: only its
    // next due frame reads `reached`, and sets it first.
    for (const auto& state : timers) {
        std::unique_lock lock(state->mutex);
        if (state->stopped || state->due > now) continue;
        state->reached = now;
        HoldToFrameLoopsProcessor(*state);
        lock.unlock();
        state->wake.notify_all();
        lock.lock();
        state->wake.wait(lock,
                         [&] { return !state->ticking && (state->stopped || state->due > now); });
    }
    // Taken again over the whole list under its lock, so that a timer
    // started meanwhile on another thread counts too.
    std::lock_guard lock(list.mutex);
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& weak : list.timers) {
        const auto state = weak.lock();
        if (!state) continue;
        std::lock_guard stateLock(state->mutex);
        if (!state->stopped) earliest = std::min(earliest, state->due);
    }
    list.earliestDue = earliest;
}

void PeriodicTimer::Start(double periodSeconds, std::function<void()> tick,
                          double firstDelaySeconds) {
    Stop();
    auto shared = std::make_shared<Shared>();
    auto period = Seconds(periodSeconds);
    // A zero period would spin; one millisecond is the finest tick we give.
    if (period < std::chrono::milliseconds(1)) period = std::chrono::milliseconds(1);
    auto first = firstDelaySeconds < 0.0 ? period : Seconds(firstDelaySeconds);
    std::thread thread =
        Clock::FollowsFrames()
            ? StartOnFrames(shared, ToSeconds(period), ToSeconds(first), std::move(tick))
            : StartOnHost(shared, period, first, std::move(tick));
    // Another thread may have started a timer since the Stop above: the
    // newest start wins and the one it replaces is halted.
    std::shared_ptr<Shared> replacedShared;
    std::thread replacedThread;
    {
        std::lock_guard control(control_);
        replacedShared = std::exchange(shared_, std::move(shared));
        replacedThread = std::exchange(thread_, std::move(thread));
    }
    Halt(replacedShared, replacedThread);
}

void PeriodicTimer::Stop() {
    std::shared_ptr<Shared> shared;
    std::thread thread;
    {
        // Taken out under the lock, joined outside it: a tick may call Stop too.
        std::lock_guard control(control_);
        shared = std::move(shared_);
        thread = std::move(thread_);
    }
    Halt(shared, thread);
}

// Ends a timer's thread: joined from elsewhere, let go from its own tick.
void PeriodicTimer::Halt(const std::shared_ptr<Shared>& shared, std::thread& thread) {
    if (!shared) return;
    {
        std::lock_guard lock(shared->mutex);
        shared->stopped = true;
    }
    shared->wake.notify_all();
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id()) {
            // Stopped from its own tick: the thread ends when the tick returns.
            thread.detach();
        } else {
            thread.join();
        }
    }
}

bool PeriodicTimer::IsRunning() const {
    std::lock_guard control(control_);
    return shared_ != nullptr;
}

}  // namespace engine
