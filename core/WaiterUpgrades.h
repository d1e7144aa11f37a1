#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"
#include "core/Upgrade.h"
#include "platform/JsonRead.h"

// An element of the remote list "WaiterUpgrades.WaiterMoneyCollect".
struct WaiterMoneyCollectUpgradeRemoteConfig {
    std::string platformType;  // a PlatformType name, compared exactly
    int buyPrice = 0;
};
ENGINE_JSON_RECORD(WaiterMoneyCollectUpgradeRemoteConfig, platformType, buyPrice)

// The waiters' per-land-and-platform upgrade tables.
class WaiterUpgrades : public ScriptableBase {
public:
    // Not the customers' row of the same name: its remote key is the waiters'.
    struct ExtraSpeed : Upgrade {
        static constexpr std::string_view TypeName = "ExtraSpeed";
        float extraSpeed = 0.0f;  // added walk speed

        ExtraSpeed() = default;
        ExtraSpeed(float speed, int price) : Upgrade{price}, extraSpeed(speed) {}
        ENGINE_JSON_RECORD_INTRUSIVE(ExtraSpeed, extraSpeed, buyPrice)
    };

    struct WaiterMoneyCollect : Upgrade {
        static constexpr std::string_view TypeName = "WaiterMoneyCollect";
        bool moneyCollectEnabled = false;

        WaiterMoneyCollect() = default;
        WaiterMoneyCollect(bool enabled, int price)
            : Upgrade{price}, moneyCollectEnabled(enabled) {}
        ENGINE_JSON_RECORD_INTRUSIVE(WaiterMoneyCollect, moneyCollectEnabled, buyPrice)
    };

    std::vector<ExtraSpeed> extraSpeedLevels;
    // One record for every level; may be absent.
    std::optional<WaiterMoneyCollect> moneyCollectConfig;

    std::string_view AssetTypeName() const override { return "WaiterUpgrades"; }

    ExtraSpeed GetExtraSpeed(int level) const;
    // Only the level's sign matters: not bought (or no record) gives a
    // disabled zero row; otherwise the remote element of the platform type
    // enables it at its price, else the asset's record.
    WaiterMoneyCollect GetMoneyCollectUpgrade(int level, PlatformType platform) const;
};

void to_json(nlohmann::json& json, const WaiterUpgrades& asset);
void from_json(const nlohmann::json& json, WaiterUpgrades& asset);
