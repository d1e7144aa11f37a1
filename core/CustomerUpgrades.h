#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ScriptableBase.h"
#include "core/Upgrade.h"
#include "platform/JsonRead.h"

// The customers' per-land upgrade tables.
class CustomerUpgrades : public ScriptableBase {
public:
    struct ExtraPay : Upgrade {
        static constexpr std::string_view TypeName = "ExtraPay";
        int extraPay = 0;  // added to the pay of each money item

        ExtraPay() = default;
        ExtraPay(int pay, int price) : Upgrade{price}, extraPay(pay) {}
        ENGINE_JSON_RECORD_INTRUSIVE(ExtraPay, extraPay, buyPrice)
    };

    // Not the waiters' row of the same name: its remote key is the customers'.
    struct ExtraSpeed : Upgrade {
        static constexpr std::string_view TypeName = "ExtraSpeed";
        float extraSpeed = 0.0f;  // added walk speed

        ExtraSpeed() = default;
        ExtraSpeed(float speed, int price) : Upgrade{price}, extraSpeed(speed) {}
        ENGINE_JSON_RECORD_INTRUSIVE(ExtraSpeed, extraSpeed, buyPrice)
    };

    std::vector<ExtraPay> extraPayLevels;
    std::vector<ExtraSpeed> extraSpeedLevels;

    std::string_view AssetTypeName() const override { return "CustomerUpgrades"; }

    // The remote list "CustomerUpgrades.ExtraPay", when present, decides the
    // number of extra-pay levels: the only table where it may add or remove levels.
    int GetExtraPayLevelCount() const;
    ExtraPay GetExtraPay(int level) const;
    ExtraSpeed GetExtraSpeed(int level) const;
};
ENGINE_JSON_RECORD(CustomerUpgrades, extraPayLevels, extraSpeedLevels)
