#pragma once

namespace engine {

// The host machine's own time, for what concerns the machine rather than the
// device: how long a run took on it, and pacing frames to a display. Nothing
// the game or the SDK times reads it; they read Time and Clock.
class HostTime {
public:
    // Monotonic seconds from an arbitrary start.
    static double Seconds();
    // Blocks the calling thread until Seconds() reaches `seconds`.
    static void SleepUntil(double seconds);
};

}  // namespace engine
