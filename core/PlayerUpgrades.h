/*
 * Keeps two upgrade tables in one JSON-readable asset. A row couples an effect with the price it
 * inherits from Upgrade, and the two getters turn a level into a row of the matching table. The
 * fields are read by name, so renaming one here also changes the name expected in the stored
 * documents.
 */
#pragma once

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ScriptableBase.h"
#include "core/Upgrade.h"
#include "platform/JsonRead.h"

// The player's per-land upgrade tables, row L being the effect at level L.
class PlayerUpgrades : public ScriptableBase {
public:
    struct ExtraMoneyPickupDistance : Upgrade {
        static constexpr std::string_view TypeName = "ExtraMoneyPickupDistance";
        float extraDistance = 0.0f;  // world units added to the pickup distance

        ExtraMoneyPickupDistance() = default;
        ExtraMoneyPickupDistance(float distance, int price)
            : Upgrade{price}, extraDistance(distance) {}
        // buyPrice belongs to the Upgrade base and has to be listed here beside the row's own
        // field to be part of the record.
        ENGINE_JSON_RECORD_INTRUSIVE(ExtraMoneyPickupDistance, extraDistance, buyPrice)
    };

    struct FasterFoodPickup : Upgrade {
        static constexpr std::string_view TypeName = "FasterFoodPickup";
        float extraSpeedPercentage = 0.0f;

        FasterFoodPickup() = default;
        FasterFoodPickup(float percentage, int price)
            : Upgrade{price}, extraSpeedPercentage(percentage) {}
        ENGINE_JSON_RECORD_INTRUSIVE(FasterFoodPickup, extraSpeedPercentage, buyPrice)
    };

    std::vector<ExtraMoneyPickupDistance> moneyPickupDistanceLevels;
    std::vector<FasterFoodPickup> fasterFoodPickupLevels;

    std::string_view AssetTypeName() const override { return "PlayerUpgrades"; }

    // Returned by value, so a caller's row is unaffected by later changes to the table.
    ExtraMoneyPickupDistance GetMoneyPickupDistance(int level) const;
    FasterFoodPickup GetFasterFoodPickup(int level) const;
};
ENGINE_JSON_RECORD(PlayerUpgrades, moneyPickupDistanceLevels, fasterFoodPickupLevels)
