#include "platform/async/PeriodicTimer.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/FrameTimers.h"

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
};

// The timers on frames, for the frame loop to wait on.
struct FrameTimerList {
    std::mutex mutex;
    std::vector<std::weak_ptr<TimerState>> timers;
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
    }
    return std::thread([state, period, tick = std::move(tick)] {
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
            // As on the host: a long jump gives one tick now, not a burst.
            if (state->due < state->reached) state->due = state->reached;
            state->wake.notify_all();
        }
    });
}

}  // namespace

struct PeriodicTimer::Shared : TimerState {};

void CatchUpFrameTimers() {
    std::vector<std::shared_ptr<TimerState>> timers;
    {
        auto& list = TheFrameTimers();
        std::lock_guard lock(list.mutex);
        std::erase_if(list.timers, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : list.timers)
            if (auto state = weak.lock()) timers.push_back(std::move(state));
    }
    // A timer started by one of the ticks below is due a period on at the
    // earliest, so the snapshot holds every timer with a tick due now.
    const double now = Clock::FrameSeconds();
    for (const auto& state : timers) {
        std::unique_lock lock(state->mutex);
        if (state->stopped) continue;
        state->reached = now;
        if (state->due > now) continue;  // nothing due: its thread sleeps on
        state->wake.notify_all();
        state->wake.wait(lock,
                         [&] { return !state->ticking && (state->stopped || state->due > now); });
    }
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
