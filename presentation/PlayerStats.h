#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"
#include "core/Singleton.h"

// The player's lifetime counters (the profile shows them) and today's
// counters (the daily quests read them), fed by the tracker and the wallet.
// Loaded once when created, counted in memory, saved on pause and quit.
class PlayerStats : public Singleton<PlayerStats> {
public:
    static constexpr std::string_view TypeName = "PlayerStats";

    // Scene setting: the platform types whose events count (not the rivals').
    std::vector<PlatformType> playerPlatforms;

    int tableCount = 2;
    int platformCount = 1;
    int waiterCount = 0;
    int foodServeCount = 0;
    int idleMachineCount = 0;
    int resourceCount = 0;

    // Today's counters start from what was saved for the day the game
    // started on; they are not reset at midnight while it runs.
    int dailyTableCount = 0;
    int dailyPlatformCount = 0;
    int dailyWaiterCount = 0;
    int dailyFoodServeCount = 0;
    int dailyIdleMachineCount = 0;
    int dailyUpgradeCount = 0;
    // The wallet adds every amount it charges.
    int dailyMoneySpend = 0;
    int dailyDecorationCount = 0;

    // The per-day key: `key` followed by today's local date as "MM/dd/yyyy".
    static std::string ForToday(const std::string& key);

    bool IsPlayerPlatform(PlatformType type) const;

    // Counted only for the player's own platform types.
    void TrackTableUnlock(PlatformType type);
    void TrackPlatformUnlock(PlatformType type);
    void TrackWaiterPurchase(PlatformType type);
    void TrackFoodServe(PlatformType type);
    void TrackIdleMachineUnlock(PlatformType type);
    void TrackDecoration(PlatformType type);
    // Counted whatever the platform.
    void TrackUpgrade();
    void TrackMoneySpend(int amount);
    void TrackResourcePickup();

    void Load();
    // Writes every counter; the daily ones under the day they were loaded
    // for, so a run past midnight does not hand its counts to the new day.
    // Skipped after a level change, whose fresh save file starts the
    // statistics anew.
    void Save();

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    // The local date the daily counters belong to, as "MM/dd/yyyy".
    std::string dailyDate;
};
