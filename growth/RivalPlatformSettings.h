#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/RivalPlatformRemoteConfig.h"
#include "core/ScriptableBase.h"

// The settings of one rival restaurant. A remote entry of the list
// "RivalPlatformSettings" with the same `name` replaces every value; each
// lookup reads the remote list afresh.
class RivalPlatformSettings : public ScriptableBase {
public:
    // The rival's key in the remote list, and the fallback display name.
    std::string name;
    std::string displayName;
    // The name of the flag the leaderboard shows for the rival.
    std::string country;

    RivalPlatformSettings() = default;
    RivalPlatformSettings(const RivalPlatformSettings&) = default;
    RivalPlatformSettings& operator=(const RivalPlatformSettings&) = default;

    std::string_view AssetTypeName() const override { return "RivalPlatformSettings"; }

    // The first remote entry named `name`; none when the list is absent or has none.
    std::optional<RivalPlatformRemoteConfig> GetRemoteConfig() const;
    // The display name, else the key when the display name is blank.
    std::string Name() const;
    std::string Country() const;
};

void to_json(nlohmann::json& json, const RivalPlatformSettings& asset);
void from_json(const nlohmann::json& json, RivalPlatformSettings& asset);
