#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ScriptableBase.h"

// The flag sprites that the profile and the leaderboard offer, from
// assets/settings/Flags.json. Each name is a country with "-" for spaces;
// exactly one is "United-States", the fallback.
class FlagList : public ScriptableBase {
public:
    static constexpr const char* FallbackFlag = "United-States";

    std::vector<std::string> flags;

    std::string_view AssetTypeName() const override { return "Flags"; }
};

void to_json(nlohmann::json& json, const FlagList& asset);
void from_json(const nlohmann::json& json, FlagList& asset);

// Where the player's country is guessed, from assets/settings/Geolocation.json.
// An empty address asks nothing, so a build without one never reaches out.
class GeolocationSettings : public ScriptableBase {
public:
    // The service's root; its JSON answer lives under "/json".
    std::string address;

    std::string_view AssetTypeName() const override { return "Geolocation"; }
};

void to_json(nlohmann::json& json, const GeolocationSettings& asset);
void from_json(const nlohmann::json& json, GeolocationSettings& asset);
