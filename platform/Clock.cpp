/*
 * Answers what time it is from one mutex-guarded state whose mode selects the source: the host
 * clock plus an offset, a stored instant, or a stored instant plus accumulated frame time. Reads
 * go through one helper that expects the lock to be held. Set, Advance and FollowFrames write a
 * new base instant and zero the frame time gathered since the old one, while a separate total of
 * frame seconds restarts only with FollowFrames.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace engine {
namespace {

enum class Mode { System, Frozen, Frames };

struct State {
    std::mutex mutex;
    Mode mode = Mode::System;
    // Frozen: the instant. Frames: the date at the last Set, Advance or FollowFrames.
    DateTime utc;
    // Frames: real seconds of frames since `utc` was last moved by hand. Kept
    // apart from the date so thousands of 1/60 s frames add without rounding.
    double sinceUtc = 0.0;
    double frameSeconds = 0.0;
    TimeSpan systemOffset;
};

State& TheState() {
    static State state;
    return state;
}

DateTime SystemUtcNow() {
    using namespace std::chrono;
    // The ratio makes one tick 100 ns, so one second since the Unix epoch counts as 10,000,000
    // ticks.
    const auto sinceEpoch = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
        system_clock::now().time_since_epoch());
    return DateTime::UnixEpoch().AddTicks(sinceEpoch.count());
}

// Caller holds the lock.
DateTime ReadLocked(const State& state) {
    switch (state.mode) {
        case Mode::Frozen:
            return state.utc;
        case Mode::Frames:
            // A sinceUtc of 1.5 adds 15,000,000 ticks to the stored date.
            return state.utc.AddTicks(
                std::llround(state.sinceUtc * static_cast<double>(TimeSpan::TicksPerSecond)));
        case Mode::System:
            break;
    }
    return SystemUtcNow().Add(state.systemOffset);
}

}  // namespace

DateTime Clock::UtcNow() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return ReadLocked(state);
}

DateTime Clock::Now() {
    return UtcNow().ToLocalTime();
}

std::int64_t Clock::UnixMilliseconds() {
    return UtcNow().ToUnixMilliseconds();
}

void Clock::Set(DateTime utc) {
    const DateTime value =
        utc.Kind() == DateTimeKind::Local ? utc.ToUniversalTime() : utc.WithKind(DateTimeKind::Utc);
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    if (state.mode != Mode::Frames) state.mode = Mode::Frozen;
    state.utc = value;
    state.sinceUtc = 0.0;
}

void Clock::Advance(double seconds) {
    Advance(TimeSpan::FromSeconds(seconds));
}

void Clock::Advance(TimeSpan span) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    // Read before sinceUtc and the mode change, since ReadLocked depends on both: in frames mode
    // the gathered time is folded into utc here. Calling UtcNow instead would lock the held mutex
    // again.
    state.utc = ReadLocked(state).Add(span);
    state.sinceUtc = 0.0;
    if (state.mode == Mode::System) state.mode = Mode::Frozen;
}

void Clock::UseSystem() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    // The system offset is kept, so the system clock resumes with the same shift.
    state.mode = Mode::System;
}

bool Clock::IsFrozen() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.mode == Mode::Frozen;
}

void Clock::SetSystemOffset(TimeSpan span) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.systemOffset = span;
}

void Clock::FollowFrames() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.utc = SystemUtcNow().Add(state.systemOffset);
    state.sinceUtc = 0.0;
    state.frameSeconds = 0.0;
    state.mode = Mode::Frames;
}

bool Clock::FollowsFrames() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.mode == Mode::Frames;
}

void Clock::OnFrame(double realSeconds) {
    // Written as a negated test so that NaN is refused along with zero and negative times.
    if (!(realSeconds > 0.0)) return;
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    if (state.mode != Mode::Frames) return;
    state.sinceUtc += realSeconds;
    state.frameSeconds += realSeconds;
}

double Clock::FrameSeconds() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.frameSeconds;
}

}  // namespace engine
