#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "core/GameTypes.h"
#include "core/Singleton.h"

// The bought level of every upgrade, per land and per land and platform, and
// the kiosk levels. -1 means not bought; each purchase adds 1.
class UpgradeManager : public Singleton<UpgradeManager> {
public:
    static constexpr std::string_view TypeName = "UpgradeManager";

    using LandLevels = std::map<LandType, int>;
    using LandPlatformLevels = std::map<LandType, std::map<PlatformType, int>>;

    LandLevels customerPaymentUpgradeLevels;
    LandLevels customerSpeedUpgradeLevels;
    LandLevels playerMoneyPickupDistanceLevels;
    LandLevels playerFasterFoodPickupLevels;
    LandPlatformLevels waiterSpeedUpgradeLevels;
    LandPlatformLevels waiterMoneyCollectUpgradeLevels;
    int defaultLevel = -1;

    // Each map from its stored key, or empty when absent or unreadable.
    void Load();
    // Stores the six maps under their keys, in one write.
    void Save();
    // "level_{levelIndex}_{key}" while the remote level options name
    // land-based levels, so each level starts with fresh upgrades; else the key.
    static std::string GetSaveKey(const std::string& key);

    void IncreaseCustomerPaymentUpgradeLevel(LandType land);
    void IncreaseCustomerSpeedUpgradeLevel(LandType land);
    void IncreasePlayerMoneyPickupDistanceLevel(LandType land);
    void IncreasePlayerFasterFoodPickupLevel(LandType land);
    void IncreaseWaiterSpeedUpgradeLevel(LandType land, PlatformType platform);
    void IncreaseWaiterMoneyCollectUpgrade(LandType land, PlatformType platform);

    int GetCustomerPaymentUpgradeLevel(LandType land) const;
    int GetCustomerSpeedUpgradeLevel(LandType land) const;
    int GetPlayerMoneyPickupDistanceLevel(LandType land) const;
    int GetPlayerFasterFoodPickupLevel(LandType land) const;
    int GetWaiterSpeedUpgradeLevel(LandType land, PlatformType platform) const;
    int GetWaiterMoneyCollectUpgradeLevel(LandType land, PlatformType platform) const;
    bool CanWaiterPickupMoney(LandType land, PlatformType platform) const;

    // "kioskLevel" + the style's name, written at once; never level-prefixed.
    void SaveKioskLevel(KioskStyle style, int level);
    int GetKioskLevel(KioskStyle style) const;

    void EnsureDefaultLevel(LandLevels& levels, LandType land) const;
    void EnsureDefaultLevel(LandPlatformLevels& levels, LandType land, PlatformType platform) const;
    int GetLevelOrDefault(const LandLevels& levels, LandType land) const;
    int GetLevelOrDefault(const LandPlatformLevels& levels, LandType land,
                          PlatformType platform) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Moves on with every change to a level and whenever an instance wakes,
    // is enabled, disabled or destroyed (the accessor may then answer another
    // one), so a reader that keeps a figure derived from levels knows when
    // to read again.
    static std::uint64_t Revision() { return revision_; }

private:
    // Shared by all instances: a reader cannot tell which one it will be given.
    static inline std::uint64_t revision_ = 0;
};
