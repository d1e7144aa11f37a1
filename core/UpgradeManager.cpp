/*
 * Keeps purchased upgrade levels in six maps, loads them on Awake and writes them back when Save
 * is called. The increase methods change memory only, so a purchase outlasts the run only after a
 * Save. The getters go through GetLevelOrDefault and leave the maps alone, while increases first
 * create a missing entry at defaultLevel. Loading and increasing both move the shared revision on.
 * Kiosk levels bypass the maps and go straight to the save file.
 */
#include "core/UpgradeManager.h"

#include <limits>

#include "core/LevelLoader.h"
#include "core/LevelManager.h"
#include "core/SaveManager.h"
#include "platform/SaveFile.h"

namespace {

// A level read from a damaged file may be anything; one more never overflows.
int NextLevel(int level) {
    // 2147483647 stays as it is, since signed overflow is undefined; -1 becomes 0.
    return level == std::numeric_limits<int>::max() ? level : level + 1;
}

}  // namespace

void UpgradeManager::Awake() {
    Load();
}

void UpgradeManager::OnEnable() {
    ++revision_;
}

void UpgradeManager::OnDisable() {
    ++revision_;
}

void UpgradeManager::OnDestroy() {
    ++revision_;
}

std::string UpgradeManager::GetSaveKey(const std::string& key) {
    if (!LevelLoader::IsMultiLevelEnabled()) return key;
    // With levelIndex 2 the prefix is "level_2_". The index is read at each call, so maps must be
    // saved under the index they were loaded with, or they land under another level's keys.
    return "level_" + std::to_string(LevelManager::levelIndex) + "_" + key;
}

void UpgradeManager::Load() {
    ++revision_;
    engine::SaveFile file;
    // One generic body reads both map shapes. Inside it decltype(levels) is a reference type,
    // which decay_t strips to name the map for TryLoad.
    auto load = [&](const std::string& key, auto& levels) {
        using Map = std::decay_t<decltype(levels)>;
        if (auto stored = file.TryLoad<Map>(GetSaveKey(key))) levels = std::move(*stored);
    };
    // Each key must stay paired with the same map as in Save, or levels would come back as another
    // upgrade's.
    load(SaveManager::CUSTOMER_PAYMENT_UPGRADE_LEVEL, customerPaymentUpgradeLevels);
    load(SaveManager::CUSTOMER_SPEED_UPGRADE_LEVEL, customerSpeedUpgradeLevels);
    load(SaveManager::MONEY_MAGNET_UPGRADE_LEVEL, playerMoneyPickupDistanceLevels);
    load(SaveManager::PLAYER_FASTER_FOOD_PICKUP_UPGRADE_LEVEL, playerFasterFoodPickupLevels);
    load(SaveManager::WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM, waiterSpeedUpgradeLevels);
    load(SaveManager::WAITER_MONEY_COLLECT_UPGRADE_LEVEL_PER_PLATFORM,
         waiterMoneyCollectUpgradeLevels);
}

void UpgradeManager::Save() {
    engine::SaveFile file;
    // Spans all six saves, as it lives to the end of the function; declared after the file, it is
    // destroyed before it.
    engine::SaveFile::Batch batch(file);
    file.Save(GetSaveKey(SaveManager::CUSTOMER_PAYMENT_UPGRADE_LEVEL),
              customerPaymentUpgradeLevels);
    file.Save(GetSaveKey(SaveManager::CUSTOMER_SPEED_UPGRADE_LEVEL), customerSpeedUpgradeLevels);
    file.Save(GetSaveKey(SaveManager::MONEY_MAGNET_UPGRADE_LEVEL), playerMoneyPickupDistanceLevels);
    file.Save(GetSaveKey(SaveManager::PLAYER_FASTER_FOOD_PICKUP_UPGRADE_LEVEL),
              playerFasterFoodPickupLevels);
    file.Save(GetSaveKey(SaveManager::WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM),
              waiterSpeedUpgradeLevels);
    file.Save(GetSaveKey(SaveManager::WAITER_MONEY_COLLECT_UPGRADE_LEVEL_PER_PLATFORM),
              waiterMoneyCollectUpgradeLevels);
}

void UpgradeManager::EnsureDefaultLevel(LandLevels& levels, LandType land) const {
    // An existing entry is left untouched. Without this step, operator[] would start a missing
    // land at 0 and its first purchase would give 1 instead of 0.
    levels.try_emplace(land, defaultLevel);
}

void UpgradeManager::EnsureDefaultLevel(LandPlatformLevels& levels, LandType land,
                                        PlatformType platform) const {
    // The outer operator[] adds an empty inner map for a new land, then a missing platform gets
    // defaultLevel.
    levels[land].try_emplace(platform, defaultLevel);
}

int UpgradeManager::GetLevelOrDefault(const LandLevels& levels, LandType land) const {
    // Uses find rather than operator[], so a question about an unbought land adds no entry that
    // Save would store.
    auto it = levels.find(land);
    return it == levels.end() ? defaultLevel : it->second;
}

int UpgradeManager::GetLevelOrDefault(const LandPlatformLevels& levels, LandType land,
                                      PlatformType platform) const {
    auto it = levels.find(land);
    if (it == levels.end()) return defaultLevel;
    auto inner = it->second.find(platform);
    return inner == it->second.end() ? defaultLevel : inner->second;
}

void UpgradeManager::IncreaseCustomerPaymentUpgradeLevel(LandType land) {
    ++revision_;
    EnsureDefaultLevel(customerPaymentUpgradeLevels, land);
    customerPaymentUpgradeLevels[land] = NextLevel(customerPaymentUpgradeLevels[land]);
}
void UpgradeManager::IncreaseCustomerSpeedUpgradeLevel(LandType land) {
    ++revision_;
    EnsureDefaultLevel(customerSpeedUpgradeLevels, land);
    customerSpeedUpgradeLevels[land] = NextLevel(customerSpeedUpgradeLevels[land]);
}
void UpgradeManager::IncreasePlayerMoneyPickupDistanceLevel(LandType land) {
    ++revision_;
    EnsureDefaultLevel(playerMoneyPickupDistanceLevels, land);
    playerMoneyPickupDistanceLevels[land] = NextLevel(playerMoneyPickupDistanceLevels[land]);
}
void UpgradeManager::IncreasePlayerFasterFoodPickupLevel(LandType land) {
    ++revision_;
    EnsureDefaultLevel(playerFasterFoodPickupLevels, land);
    playerFasterFoodPickupLevels[land] = NextLevel(playerFasterFoodPickupLevels[land]);
}
void UpgradeManager::IncreaseWaiterSpeedUpgradeLevel(LandType land, PlatformType platform) {
    ++revision_;
    EnsureDefaultLevel(waiterSpeedUpgradeLevels, land, platform);
    // Both lookups hit entries the call above guaranteed; the reference lets the new level be
    // written back without a second search.
    int& level = waiterSpeedUpgradeLevels[land][platform];
    level = NextLevel(level);
}
void UpgradeManager::IncreaseWaiterMoneyCollectUpgrade(LandType land, PlatformType platform) {
    ++revision_;
    EnsureDefaultLevel(waiterMoneyCollectUpgradeLevels, land, platform);
    int& level = waiterMoneyCollectUpgradeLevels[land][platform];
    level = NextLevel(level);
}

int UpgradeManager::GetCustomerPaymentUpgradeLevel(LandType land) const {
    return GetLevelOrDefault(customerPaymentUpgradeLevels, land);
}
int UpgradeManager::GetCustomerSpeedUpgradeLevel(LandType land) const {
    return GetLevelOrDefault(customerSpeedUpgradeLevels, land);
}
int UpgradeManager::GetPlayerMoneyPickupDistanceLevel(LandType land) const {
    return GetLevelOrDefault(playerMoneyPickupDistanceLevels, land);
}
int UpgradeManager::GetPlayerFasterFoodPickupLevel(LandType land) const {
    return GetLevelOrDefault(playerFasterFoodPickupLevels, land);
}
int UpgradeManager::GetWaiterSpeedUpgradeLevel(LandType land, PlatformType platform) const {
    return GetLevelOrDefault(waiterSpeedUpgradeLevels, land, platform);
}
int UpgradeManager::GetWaiterMoneyCollectUpgradeLevel(LandType land, PlatformType platform) const {
    return GetLevelOrDefault(waiterMoneyCollectUpgradeLevels, land, platform);
}
bool UpgradeManager::CanWaiterPickupMoney(LandType land, PlatformType platform) const {
    // The first purchase takes the default -1 to 0, so level 0 already allows collecting.
    return GetWaiterMoneyCollectUpgradeLevel(land, platform) >= 0;
}

void UpgradeManager::SaveKioskLevel(KioskStyle style, int level) {
    engine::SaveFile().Save(SaveManager::KIOSK_PREFIX + EnumName(style), level);
}

int UpgradeManager::GetKioskLevel(KioskStyle style) const {
    // A style that was never saved reads as 0, unlike the maps' default of -1.
    return engine::SaveFile().Load<int>(SaveManager::KIOSK_PREFIX + EnumName(style), 0);
}
