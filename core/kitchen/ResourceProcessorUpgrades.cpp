/*
 * Answers what a machine level is worth from two sources: the asset's own lists give speed and
 * capacities, the remote document gives prices and the last level. List reads go through AtLevel,
 * which settles out-of-range levels. The remote element is looked up on each call and nothing of
 * it is kept in the asset.
 */
#include "core/kitchen/ResourceProcessorUpgrades.h"

#include <algorithm>
#include <optional>

#include "core/RemoteConfigUtils.h"
#include "platform/JsonRead.h"

namespace {

template <class T>
T AtLevel(const std::vector<T>& list, int level, T fallback) {
    // Tested first because size() - 1 would wrap round on an empty list. With three entries, level
    // 5 reads index 2 and level -2 reads index 0.
    if (list.empty()) return fallback;
    const auto index =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(level, 0)), list.size() - 1);
    return list[index];
}

// The first element with the type's name wins; it is returned as a copy, since the parsed list
// ends with this call.
std::optional<ResourceProcessorSettings> RemoteElement(PlatformType type) {
    auto elements = RemoteConfigUtils::GetRemoteJSONValue<std::vector<ResourceProcessorSettings>>(
        ResourceProcessorUpgrades::RemoteKey);
    if (!elements) return std::nullopt;
    const std::string name = EnumName(type);
    for (auto& element : *elements)
        if (element.platformType == name) return element;
    return std::nullopt;
}

}  // namespace

std::shared_ptr<ResourceProcessorUpgrades> ResourceProcessorUpgrades::ForPlatform(
    PlatformType type) {
    return ScriptableBase::Load<ResourceProcessorUpgrades>("ResourceProcessorUpgrades/" +
                                                           EnumName(type));
}

float ResourceProcessorUpgrades::GetProcessorSpeed(int level) const {
    return AtLevel(rpRates, level, 1.0f);
}

int ResourceProcessorUpgrades::GetResourceCapacity(int level) const {
    return AtLevel(rpResourceCapacities, level, 0);
}

int ResourceProcessorUpgrades::GetFoodCapacity(int level) const {
    return AtLevel(rpFoodCapacities, level, 0);
}

// Falls back to the default for a missing element and for an empty price list alike. Past the end
// it repeats the last price, so callers must check the last level themselves.
int ResourceProcessorUpgrades::GetResourceProcessUpgradePrice(int level) const {
    auto element = RemoteElement(platformType);
    if (!element) return DefaultPrice;
    return AtLevel(element->rpUpgradePrices, level, DefaultPrice);
}

int ResourceProcessorUpgrades::GetMaxLevelForUpgrade() const {
    auto element = RemoteElement(platformType);
    // An element with an empty price list gives 0, which leaves nothing to buy; a missing element
    // gives the default instead.
    return element ? static_cast<int>(element->rpUpgradePrices.size()) : DefaultMaxLevel;
}

void to_json(nlohmann::json& json, const ResourceProcessorUpgrades& asset) {
    json = nlohmann::json{{"platformType", asset.platformType},
                          {"processorLevel", asset.processorLevel},
                          {"rpRates", asset.rpRates},
                          {"rpResourceCapacities", asset.rpResourceCapacities},
                          {"rpFoodCapacities", asset.rpFoodCapacities}};
}

void from_json(const nlohmann::json& json, ResourceProcessorUpgrades& asset) {
    // Fallbacks come from a fresh object, so a key left out does not keep what the asset held
    // before.
    ResourceProcessorUpgrades defaults;
    asset.platformType = engine::json::Value(json, "platformType", defaults.platformType);
    asset.processorLevel = engine::json::Value(json, "processorLevel", defaults.processorLevel);
    asset.rpRates = engine::json::Value(json, "rpRates", defaults.rpRates);
    asset.rpResourceCapacities =
        engine::json::Value(json, "rpResourceCapacities", defaults.rpResourceCapacities);
    asset.rpFoodCapacities =
        engine::json::Value(json, "rpFoodCapacities", defaults.rpFoodCapacities);
}
