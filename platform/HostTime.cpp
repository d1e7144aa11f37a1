/*
 * Reads and waits on the steady clock, which wall clock changes don't move.
 */
#include "platform/HostTime.h"

#include <chrono>
#include <thread>

namespace engine {

double HostTime::Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void HostTime::SleepUntil(double seconds) {
    // Seconds() counts from this same epoch, so its values convert straight back.
    const auto at = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds)));
    std::this_thread::sleep_until(at);
}

}  // namespace engine
