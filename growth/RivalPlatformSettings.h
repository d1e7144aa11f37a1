#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RivalPlatformRemoteConfig.h"
#include "core/ScriptableBase.h"

// The settings of one rival restaurant. A remote entry of the list
// "RivalPlatformSettings" with the same `name` replaces every value (no
// mixing of remote and asset fields); each lookup reads the remote list afresh.
class RivalPlatformSettings : public ScriptableBase {
public:
    // The rival's key in the remote list, and the fallback display name.
    std::string name;
    std::string displayName;
    int initialScore = 0;
    // The name of the flag the leaderboard shows for the rival.
    std::string country;
    // Earned score that buys one extension part, one table, one waiter.
    int extendPartPrice = 0;
    int tablePrice = 0;
    int waiterPrice = 0;
    int maxWaiterNumber = 5;
    // Income brackets in ascending order of threshold.
    std::vector<ProgressData> progressDatas;

    RivalPlatformSettings() = default;
    RivalPlatformSettings(const RivalPlatformSettings&) = default;
    RivalPlatformSettings& operator=(const RivalPlatformSettings&) = default;

    std::string_view AssetTypeName() const override { return "RivalPlatformSettings"; }

    // The asset of one rival, assets/settings/RivalPlatformSettings/<file>.json.
    static std::shared_ptr<RivalPlatformSettings> For(const std::string& file);

    // The first remote entry named `name`; none when the list is absent or has none.
    std::optional<RivalPlatformRemoteConfig> GetRemoteConfig() const;
    // Every value in one read: the remote entry when there is one, else the asset's.
    RivalPlatformRemoteConfig Values() const;

    // The display name, else the key when the display name is blank.
    std::string Name() const;
    std::string Country() const;
    int InitialScore() const { return Values().initialScore; }
    int ExtendPartPrice() const { return Values().extendPartPrice; }
    int TablePrice() const { return Values().tablePrice; }
    int WaiterPrice() const { return Values().waiterPrice; }
    int MaxWaiterNumber() const { return Values().maxWaiterNumber; }
    std::vector<ProgressData> ProgressDatas() const { return Values().progressDatas; }

    // The last bracket whose threshold lies below the player's lifetime money
    // `score`, else the first; none for a rival without brackets.
    std::optional<ProgressData> GetProgressDataForScore(int score) const;
    static std::optional<ProgressData> ProgressDataForScore(
        const std::vector<ProgressData>& brackets, int score);
};

void to_json(nlohmann::json& json, const RivalPlatformSettings& asset);
void from_json(const nlohmann::json& json, RivalPlatformSettings& asset);
