#pragma once

#include <cstdint>

#include "platform/DateTime.h"

namespace engine {

// The device's wall clock, the OS date that game and SDK read ("now", quit
// times, cooldowns, durations in milliseconds). It runs one of three ways:
// - the system clock (the default, and any run with a real display);
// - frozen, by tests: Set holds it at an instant, Advance moves it, forward
//   or back (a player can set the phone's clock back);
// - with the frames, on the headless device: FollowFrames starts it at the
//   host's date plus the system offset, and from then on it moves only by the
//   real seconds of each frame (Engine::Step), so a seeded run is the same run
//   on any host however fast. Set and Advance move its date and it keeps
//   following the frames.
// Safe to read from any thread.
class Clock {
public:
    // Local time of the device.
    static DateTime Now();
    static DateTime UtcNow();
    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t UnixMilliseconds();

    // Freezes the clock at an instant (following frames: moves the date
    // there). A Local value is converted; an Unspecified one is taken as UTC.
    static void Set(DateTime utc);
    // Moves the frozen clock; on the system clock it first freezes it at the
    // current instant. Negative amounts move it back.
    static void Advance(double seconds);
    static void Advance(TimeSpan span);
    // Back to the system clock.
    static void UseSystem();
    // Runs the system clock `span` ahead (negative: behind), so a later run
    // sees time away. Test tooling; a frozen clock is not moved by it.
    static void SetSystemOffset(TimeSpan span);
    static bool IsFrozen();

    // The headless device's clock, from the host's date now plus the system
    // offset. Stays until UseSystem.
    static void FollowFrames();
    static bool FollowsFrames();
    // The frame loop's real seconds; moves the clock only while it follows frames.
    static void OnFrame(double realSeconds);
    // Real seconds the frames have moved the clock since FollowFrames, never
    // moved by Set or Advance: what timers on the device clock wait on.
    static double FrameSeconds();
};

}  // namespace engine
