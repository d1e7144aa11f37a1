#pragma once

#include <string>
#include <string_view>

#include "core/Singleton.h"

// The player's statistics.
class PlayerStats : public Singleton<PlayerStats> {
public:
    static constexpr std::string_view TypeName = "PlayerStats";

    // Money spent today; the wallet adds every amount it charges.
    int dailyMoneySpend = 0;

    // The per-day key: `key` followed by today's local date as "MM/dd/yyyy".
    static std::string ForToday(const std::string& key);

    // Today's counters start from what was stored under today's date, so a
    // new day starts from 0 at the next load.
    void Awake() override;
    // Writes the counters under today's keys; skipped after a level change,
    // whose fresh save file starts the statistics anew.
    void Save();
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};
