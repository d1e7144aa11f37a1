#pragma once

#include <cstdint>

#include "platform/DateTime.h"

namespace engine {

// The wall clock that game and SDK read for dates ("now", quit times,
// cooldowns). By default it is the system clock; tests freeze it with Set and
// move it with Advance, forward or back (a player can set the phone's clock
// back). Safe to read from any thread.
class Clock {
public:
    // Local time of the device.
    static DateTime Now();
    static DateTime UtcNow();
    // Milliseconds since 1970-01-01 UTC.
    static std::int64_t UnixMilliseconds();

    // Freezes the clock at an instant. A Local value is converted; an
    // Unspecified one is taken as UTC.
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
};

}  // namespace engine
