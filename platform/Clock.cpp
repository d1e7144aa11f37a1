#include "platform/Clock.h"

#include <chrono>
#include <mutex>

namespace engine {
namespace {

struct State {
    std::mutex mutex;
    bool frozen = false;
    DateTime utc;
    TimeSpan systemOffset;
};

State& TheState() {
    static State state;
    return state;
}

DateTime SystemUtcNow() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
        system_clock::now().time_since_epoch());
    return DateTime::UnixEpoch().AddTicks(sinceEpoch.count());
}

TimeSpan SystemOffset() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.systemOffset;
}

}  // namespace

DateTime Clock::UtcNow() {
    auto& state = TheState();
    {
        std::lock_guard lock(state.mutex);
        if (state.frozen) return state.utc;
    }
    return SystemUtcNow().Add(SystemOffset());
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
    state.frozen = true;
    state.utc = value;
}

void Clock::Advance(double seconds) {
    Advance(TimeSpan::FromSeconds(seconds));
}

void Clock::Advance(TimeSpan span) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    if (!state.frozen) {
        state.utc = SystemUtcNow().Add(state.systemOffset);
        state.frozen = true;
    }
    state.utc = state.utc.Add(span);
}

void Clock::UseSystem() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.frozen = false;
}

bool Clock::IsFrozen() {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.frozen;
}

void Clock::SetSystemOffset(TimeSpan span) {
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.systemOffset = span;
}

}  // namespace engine
