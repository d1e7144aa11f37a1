#include "core/TimeUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/SaveManager.h"
#include "platform/Clock.h"

namespace {

int ClampToInt(double value) {
    if (std::isnan(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(truncated);
}

// Whole-tick arithmetic, so truncation does not suffer from floating point.
long long WholeSecondsBetween(engine::DateTime from, engine::DateTime to) {
    return (to - from).Ticks() / engine::TimeSpan::TicksPerSecond;
}

}  // namespace

int TimeUtils::OfflineTimeMinutes() const {
    const auto span = engine::Clock::Now() - SaveManager::I()->lastQuitTime;
    return ClampToInt(static_cast<double>(span.Ticks() / engine::TimeSpan::TicksPerMinute));
}

int TimeUtils::OfflineTimeSeconds() const {
    const long long seconds =
        WholeSecondsBetween(SaveManager::I()->lastQuitTime, engine::Clock::Now());
    return ClampToInt(static_cast<double>(seconds));
}

int TimeUtils::WheelOfFortuneCooldown(engine::DateTime lastSavedTime, int maxCooldown) const {
    const long long elapsed = WholeSecondsBetween(lastSavedTime, engine::Clock::Now());
    if (elapsed >= maxCooldown) return 0;
    // A saved time in the future (taken while the clock ran ahead) would lock
    // the free spin until the clock caught up: a cooldown never outlasts its length.
    if (elapsed <= 0) return std::max(maxCooldown, 0);
    return static_cast<int>(maxCooldown - elapsed);
}

std::string TimeUtils::TimeUntilMidnight() {
    const engine::DateTime now = engine::Clock::Now();
    const engine::TimeSpan left = now.Date().AddDays(1) - now;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", left.Hours(), left.Minutes(),
                  left.Seconds());
    return text;
}

std::string TimeUtils::GetDateString(std::string_view format) {
    return engine::Clock::Now().ToString(format);
}
