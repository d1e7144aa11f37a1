#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"

// Row L of a kiosk's level table: what lifts the kiosk from level L to L + 1,
// and what the kiosk pays per 60 s at level L.
struct KioskUpgrades {
    int price = 0;           // money
    int moneyPerMinute = 0;  // money per 60 s

    KioskUpgrades() = default;
    KioskUpgrades(int priceValue, int perMinute) : price(priceValue), moneyPerMinute(perMinute) {}
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(KioskUpgrades, price, moneyPerMinute)
};

// One entry of the remote list "Kiosks"; `name` is the kiosk style's name.
struct KioskSettingsRemoteConfig {
    std::string name;
    int buyPrice = 0;
    std::vector<KioskUpgrades> upgrades;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(KioskSettingsRemoteConfig, name, buyPrice, upgrades)
};

// The settings of one street kiosk, from assets/settings/KioskSettings/<Style>.json.
// A remote entry named like the style replaces the price and the level table
// together.
class KioskSettings : public ScriptableBase {
public:
    static inline const std::string RemoteKey = "Kiosks";

    int buyPrice = 0;
    std::vector<KioskUpgrades> upgrades;
    // Run-time copy of the saved level, written by the panel and the ring.
    int currentLevel = 0;
    std::string kioskName;
    KioskStyle kioskStyle = KioskStyle::Hotdog;
    // The matching remote entry, remembered once found.
    std::optional<KioskSettingsRemoteConfig> remoteConfig;

    std::string_view AssetTypeName() const override { return "KioskSettings"; }

    // The shared asset of a style.
    static std::shared_ptr<KioskSettings> For(KioskStyle style);

    // The remembered entry, else the first entry of "Kiosks" named like the
    // style (remembered); none while no entry matches.
    const std::optional<KioskSettingsRemoteConfig>& GetRemoteConfig();
    int GetBuyPrice();
    std::vector<KioskUpgrades> GetUpgrades();
    // Row min(level, rows - 1) of GetUpgrades(); a zero row for an empty table.
    KioskUpgrades GetUpgrade(int level);
    // Whether `level` is the table's last row or beyond (an empty table
    // counts as at its last level, so nothing is sold for 0).
    bool IsAtLastLevel(int level);
    // The level bar: level / (rows - 1), clamped to 0..1; full for a table
    // of one row or none.
    float LevelFill(int level);
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(KioskSettings, buyPrice, upgrades, kioskName,
                                                kioskStyle)
