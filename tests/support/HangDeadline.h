#pragma once

namespace test {

// Seconds of the host's time after which a test waiting for a loopback event
// counts it as hung. Long on purpose: a loaded machine delivers late, and only
// a hang should ever reach it.
inline constexpr double kHangSeconds = 120.0;

}  // namespace test
