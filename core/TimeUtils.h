#pragma once

#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "platform/DateTime.h"

// Clock questions of the game, on the device's local clock. Durations are
// whole numbers truncated toward zero (clamped to the int range). A clock set
// back gives negative offline times, which callers receive unchanged; a
// cooldown never exceeds its maximum.
class TimeUtils : public Singleton<TimeUtils> {
public:
    static constexpr std::string_view TypeName = "TimeUtils";

    // Whole minutes from the save manager's last save (or the start of the run) to now.
    int OfflineTimeMinutes() const;
    // The same span in whole seconds.
    int OfflineTimeSeconds() const;
    // Seconds left of a cooldown of `maxCooldown` seconds that began at `lastSavedTime`.
    int WheelOfFortuneCooldown(engine::DateTime lastSavedTime, int maxCooldown) const;

    // From now to the next local midnight as "HH:MM:SS".
    static std::string TimeUntilMidnight();
    // Now in the given date format ("MM/dd/yyyy"), invariant of the device's locale.
    static std::string GetDateString(std::string_view format);
};
