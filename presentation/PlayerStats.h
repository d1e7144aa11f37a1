#pragma once

#include <string_view>

#include "core/Singleton.h"

// The player's statistics.
class PlayerStats : public Singleton<PlayerStats> {
public:
    static constexpr std::string_view TypeName = "PlayerStats";

    // Money spent today; the wallet adds every amount it charges.
    int dailyMoneySpend = 0;

    // Today's counters start from what was stored under today's date, so a
    // new day starts from 0 at the next load.
    void Awake() override;
};
