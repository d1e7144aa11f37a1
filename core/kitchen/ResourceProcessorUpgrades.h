#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"
#include "platform/JsonRead.h"

// An element of the remote document "ResourceProcessorSettings": entry i of
// rpUpgradePrices is the price from level i to i + 1; its length is the
// last level.
struct ResourceProcessorSettings {
    std::string platformType;  // a PlatformType name, compared exactly
    std::vector<int> rpUpgradePrices;
};
ENGINE_JSON_RECORD(ResourceProcessorSettings, platformType, rpUpgradePrices)

// A kitchen machine's table per level: animation factor, box and food
// capacities. Prices come only from the remote document. A level beyond a
// list takes the list's last entry; a negative level reads as 0.
class ResourceProcessorUpgrades : public ScriptableBase {
public:
    static inline const std::string RemoteKey = "ResourceProcessorSettings";
    static constexpr int DefaultPrice = 500;
    static constexpr int DefaultMaxLevel = 8;

    PlatformType platformType = PlatformType::Burger;
    int processorLevel = 0;  // read by nothing
    std::vector<float> rpRates;
    std::vector<int> rpResourceCapacities;
    std::vector<int> rpFoodCapacities;

    std::string_view AssetTypeName() const override { return "ResourceProcessorUpgrades"; }

    // The asset of the platform type: settings/ResourceProcessorUpgrades/<type>.json.
    static std::shared_ptr<ResourceProcessorUpgrades> ForPlatform(PlatformType type);

    float GetProcessorSpeed(int level) const;
    int GetResourceCapacity(int level) const;
    int GetFoodCapacity(int level) const;
    int GetResourceProcessUpgradePrice(int level) const;
    int GetMaxLevelForUpgrade() const;
};

void to_json(nlohmann::json& json, const ResourceProcessorUpgrades& asset);
void from_json(const nlohmann::json& json, ResourceProcessorUpgrades& asset);
