#include "platform/async/PeriodicTimer.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace engine {

struct PeriodicTimer::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
};

namespace {

std::chrono::steady_clock::duration Seconds(double seconds) {
    if (!(seconds > 0.0)) seconds = 0.0;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
}

}  // namespace

void PeriodicTimer::Start(double periodSeconds, std::function<void()> tick,
                          double firstDelaySeconds) {
    Stop();
    auto shared = std::make_shared<Shared>();
    auto period = Seconds(periodSeconds);
    // A zero period would spin; one millisecond is the finest tick we give.
    if (period < std::chrono::milliseconds(1)) period = std::chrono::milliseconds(1);
    auto first = firstDelaySeconds < 0.0 ? period : Seconds(firstDelaySeconds);
    std::thread thread([shared, period, first, tick = std::move(tick)] {
        // Ticks follow a fixed schedule, so a slow tick does not shift the later ones.
        auto due = std::chrono::steady_clock::now() + first;
        std::unique_lock lock(shared->mutex);
        for (;;) {
            if (shared->wake.wait_until(lock, due, [&] { return shared->stopped; })) return;
            lock.unlock();
            try {
                if (tick) tick();
            } catch (const std::exception& e) {
                Log::Error(std::string("PeriodicTimer: a tick failed: ") + e.what());
            }
            lock.lock();
            due += period;
            auto now = std::chrono::steady_clock::now();
            if (due < now) due = now;  // missed ticks are not made up in a burst
        }
    });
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
