/*
 * Counts player events in memory and moves the counts to and from the save file through one table,
 * kCounters, which pairs each save key with a member. Load fixes the date that the daily keys are
 * built from and Save reuses it, so Load has to run before Save; Awake sees to that. The Track
 * methods change members and leave the file alone, so a count is lost if the game ends with
 * neither a pause nor a quit call.
 */
#include "presentation/PlayerStats.h"

#include <algorithm>

#include "core/SaveManager.h"
#include "core/TimeUtils.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Saturating.h"
#include "platform/SaveFile.h"

namespace {

// Shared by ForToday and Load: a daily key built elsewhere with ForToday matches the saved one
// only while both use the same format.
constexpr std::string_view kDateFormat = "MM/dd/yyyy";

// The member pointer lets Load and Save walk the same rows. A counter without a row is not kept
// between runs, and a changed key leaves its old value behind in the file.
struct Counter {
    const char* key;
    int PlayerStats::*field;
    bool daily;
};

// Load and save order.
const Counter kCounters[] = {
    {"LIFETIME_PICKEDUP_RESOURCE_COUNT", &PlayerStats::resourceCount, false},
    {"dailyServedFoodCount", &PlayerStats::dailyFoodServeCount, true},
    {"lifeTimeServedFoodCount", &PlayerStats::foodServeCount, false},
    {"DAILY_TABLE_UNLOCK_COUNT", &PlayerStats::dailyTableCount, true},
    {"LIFETIME_TABLE_UNLOCK_COUNT", &PlayerStats::tableCount, false},
    {"DAILY_PLATFORM_COUNT", &PlayerStats::dailyPlatformCount, true},
    {"LIFETIME_PLATFORM_COUNT", &PlayerStats::platformCount, false},
    {"DAILY_WAITER_COUNT", &PlayerStats::dailyWaiterCount, true},
    {"LIFETIME_WAITER_COUNT", &PlayerStats::waiterCount, false},
    {"DAILY_IDLE_MACHINE_COUNT", &PlayerStats::dailyIdleMachineCount, true},
    {"LIFETIME_IDLE_MACHINE_COUNT", &PlayerStats::idleMachineCount, false},
    {"DAILY_UPGRADE_COUNT", &PlayerStats::dailyUpgradeCount, true},
    {"DAILY_MONEY_SPEND", &PlayerStats::dailyMoneySpend, true},
    {"DAILY_DECORATION_CHANGE_COUNT", &PlayerStats::dailyDecorationCount, true},
};

// A saved counter may already sit at the limit (or be damaged to it): it stays there.
void Count(int& counter, int amount = 1) {
    // Plain int addition past the limit would be undefined behaviour; at 2147483647 a further 1
    // changes nothing.
    counter = engine::SaturatingAdd(counter, amount);
}

// The date is passed in and not read from the clock here, so Save can still write under the day
// that was loaded. It follows the key with no separator, just as in ForToday.
std::string KeyFor(const Counter& counter, const std::string& date) {
    return counter.daily ? counter.key + date : std::string(counter.key);
}

}  // namespace

std::string PlayerStats::ForToday(const std::string& key) {
    return key + TimeUtils::GetDateString(kDateFormat);
}

// With an empty playerPlatforms list this is false for every type, and the platform-filtered
// counters stand still.
bool PlayerStats::IsPlayerPlatform(PlatformType type) const {
    return std::find(playerPlatforms.begin(), playerPlatforms.end(), type) != playerPlatforms.end();
}

// The lifetime and daily counters rise together but start apart: on a fresh save the first unlock
// takes tableCount from 2 to 3 and dailyTableCount from 0 to 1.
void PlayerStats::TrackTableUnlock(PlatformType type) {
    if (!IsPlayerPlatform(type)) return;
    Count(tableCount);
    Count(dailyTableCount);
}

void PlayerStats::TrackPlatformUnlock(PlatformType type) {
    if (!IsPlayerPlatform(type)) return;
    Count(platformCount);
    Count(dailyPlatformCount);
}

void PlayerStats::TrackWaiterPurchase(PlatformType type) {
    if (!IsPlayerPlatform(type)) return;
    Count(waiterCount);
    Count(dailyWaiterCount);
}

void PlayerStats::TrackFoodServe(PlatformType type) {
    if (!IsPlayerPlatform(type)) return;
    Count(foodServeCount);
    Count(dailyFoodServeCount);
}

void PlayerStats::TrackIdleMachineUnlock(PlatformType type) {
    if (!IsPlayerPlatform(type)) return;
    Count(idleMachineCount);
    Count(dailyIdleMachineCount);
}

// Decorations have a daily counter and no lifetime one.
void PlayerStats::TrackDecoration(PlatformType type) {
    if (IsPlayerPlatform(type)) Count(dailyDecorationCount);
}

void PlayerStats::TrackUpgrade() {
    Count(dailyUpgradeCount);
}

void PlayerStats::TrackMoneySpend(int amount) {
    Count(dailyMoneySpend, amount);
}

void PlayerStats::TrackResourcePickup() {
    Count(resourceCount);
    engine::Log::Info("resource count:");
    engine::Log::Info(std::to_string(resourceCount));
}

void PlayerStats::Awake() {
    Load();
}

void PlayerStats::Load() {
    // Set before the loop, because KeyFor builds the daily keys from it.
    dailyDate = TimeUtils::GetDateString(kDateFormat);
    const engine::SaveFile save;
    for (const Counter& c : kCounters) {
        // The member's present value is the fallback, so a key missing from the file keeps the
        // header's default, such as 2 for tableCount. A repeated Load likewise keeps the count in
        // memory for a missing key.
        this->*c.field = save.Load<int>(KeyFor(c, dailyDate), this->*c.field);
    }
}

void PlayerStats::Save() {
    // Looked up, never created: a scene without a save manager has no level change.
    if (const SaveManager* manager = engine::FindObjectOfType<SaveManager>();
        manager != nullptr && manager->IsSaveFrozen())
        return;
    engine::SaveFile save;
    // Declared after the save file it works on, so it is destroyed first, once the loop has
    // written its last counter.
    engine::SaveFile::Batch batch(save);
    for (const Counter& c : kCounters) {
        save.Save(KeyFor(c, dailyDate), this->*c.field);
    }
}

// Mobile systems may end a paused app without a quit call, so the pause is the dependable moment
// to save. Resuming writes nothing.
void PlayerStats::OnApplicationPause(bool paused) {
    if (paused) Save();
}

void PlayerStats::OnApplicationQuit() {
    Save();
}
