#include "growth/RivalPlatformSettings.h"

#include <algorithm>
#include <cctype>

#include "core/RemoteConfigLoader.h"
#include "platform/JsonRead.h"

namespace {

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::optional<RivalPlatformRemoteConfig> RivalPlatformSettings::GetRemoteConfig() const {
    auto entries = RemoteConfigLoader::GetRivalPlatformsRemoteConfig();
    if (!entries) return std::nullopt;
    for (auto& entry : *entries)
        if (entry.name == name) return std::move(entry);
    return std::nullopt;
}

std::string RivalPlatformSettings::Name() const {
    if (auto remote = GetRemoteConfig())
        return IsBlank(remote->displayName) ? remote->name : remote->displayName;
    return IsBlank(displayName) ? name : displayName;
}

std::string RivalPlatformSettings::Country() const {
    if (auto remote = GetRemoteConfig()) return remote->country;
    return country;
}

void to_json(nlohmann::json& json, const RivalPlatformSettings& asset) {
    json = nlohmann::json{
        {"name", asset.name}, {"displayName", asset.displayName}, {"country", asset.country}};
}

void from_json(const nlohmann::json& json, RivalPlatformSettings& asset) {
    engine::json::RequireObject(json);
    engine::json::Member(json, "name", asset.name);
    engine::json::Member(json, "displayName", asset.displayName);
    engine::json::Member(json, "country", asset.country);
}
