#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

// A timer whose ticks run on a background thread, every `periodSeconds` of
// real time, for state shared with the main thread through atomics (the ad
// wrapper's one-second countdowns). Ticks of one timer never overlap. Not a
// frame timer: game code that must run on the main thread uses Delay or a
// Routine instead.
class PeriodicTimer {
public:
    PeriodicTimer() = default;
    ~PeriodicTimer() { Stop(); }
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Starts ticking (a running timer is stopped first). The first tick comes
    // after `firstDelaySeconds`, or after one period when that is negative.
    void Start(double periodSeconds, std::function<void()> tick, double firstDelaySeconds = -1.0);
    // No tick starts after Stop returns. From another thread it waits for a
    // running tick to end; from inside a tick it returns at once. Start, Stop
    // and IsRunning may be called from any thread, ticks included.
    void Stop();
    bool IsRunning() const;

private:
    struct Shared;
    static void Halt(const std::shared_ptr<Shared>& shared, std::thread& thread);
    mutable std::mutex control_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace engine
