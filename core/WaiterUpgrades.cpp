/*
 * Looks up the waiters' upgrade rows and converts their tables to and from JSON. A money-collect
 * lookup tries the remote list before the asset's own record.
 */
#include "core/WaiterUpgrades.h"
#include "platform/JsonRead.h"

WaiterUpgrades::ExtraSpeed WaiterUpgrades::GetExtraSpeed(int level) const {
    return RowForLevel(extraSpeedLevels, level);
}

WaiterUpgrades::WaiterMoneyCollect WaiterUpgrades::GetMoneyCollectUpgrade(
    int level, PlatformType platform) const {
    // This test precedes the remote read, so without an asset record the remote list cannot enable
    // the upgrade.
    if (level < 0 || !moneyCollectConfig) return WaiterMoneyCollect(false, 0);
    auto remote =
        RemoteConfigUtils::GetRemoteJSONValue<std::vector<WaiterMoneyCollectUpgradeRemoteConfig>>(
            TableKey<WaiterMoneyCollect>());
    if (!remote) return *moneyCollectConfig;
    const std::string name = EnumName(platform);
    // With two elements for one platform, the first wins.
    for (const auto& element : *remote)
        if (element.platformType == name) return WaiterMoneyCollect(true, element.buyPrice);
    return *moneyCollectConfig;
}

void to_json(nlohmann::json& json, const WaiterUpgrades& asset) {
    json = nlohmann::json{{"extraSpeedLevels", asset.extraSpeedLevels}};
    // An absent record is written as null, which from_json reads back as absent.
    json["moneyCollectConfig"] =
        asset.moneyCollectConfig ? nlohmann::json(*asset.moneyCollectConfig) : nlohmann::json();
}

void from_json(const nlohmann::json& json, WaiterUpgrades& asset) {
    asset.extraSpeedLevels =
        engine::json::Value(json, "extraSpeedLevels", std::vector<WaiterUpgrades::ExtraSpeed>{});
    // Cleared first, so a reload without the key drops the old record.
    asset.moneyCollectConfig.reset();
    if (auto it = json.find("moneyCollectConfig"); it != json.end() && !it->is_null())
        asset.moneyCollectConfig = engine::json::Get<WaiterUpgrades::WaiterMoneyCollect>(*it);
}
