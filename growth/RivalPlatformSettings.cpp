/*
 * Resolves a rival's settings and converts the asset to and from JSON. The getters go through
 * Values, which asks for the remote entry first and falls back to the asset's fields, so a result
 * can change between two calls. Callers that need several matching values should take them from
 * one Values result.
 */
#include "growth/RivalPlatformSettings.h"

#include <algorithm>
#include <cctype>

#include "core/RemoteConfigLoader.h"
#include "platform/JsonRead.h"

namespace {

bool IsBlank(const std::string& text) {
    // An empty text counts as blank too. The unsigned char parameter matters, since std::isspace
    // is undefined for negative values.
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

std::shared_ptr<RivalPlatformSettings> RivalPlatformSettings::For(const std::string& file) {
    return ScriptableBase::Load<RivalPlatformSettings>("RivalPlatformSettings/" + file);
}

std::optional<RivalPlatformRemoteConfig> RivalPlatformSettings::GetRemoteConfig() const {
    auto entries = RemoteConfigLoader::GetRivalPlatformsRemoteConfig();
    if (!entries) return std::nullopt;
    for (auto& entry : *entries)
        if (entry.name == name) return std::move(entry);
    return std::nullopt;
}

RivalPlatformRemoteConfig RivalPlatformSettings::Values() const {
    if (auto remote = GetRemoteConfig()) return std::move(*remote);
    // Filled by position, so this order must follow the struct's declaration; swapping two of the
    // integer prices would still compile.
    return {name,         displayName,     initialScore,    tablePrice,
            waiterPrice,  extendPartPrice, maxWaiterNumber, country,
            progressDatas};
}

std::string RivalPlatformSettings::Name() const {
    // Both names come from the same read, so the fallback key belongs to the same entry as the
    // blank display name.
    const RivalPlatformRemoteConfig values = Values();
    return IsBlank(values.displayName) ? values.name : values.displayName;
}

std::string RivalPlatformSettings::Country() const {
    return Values().country;
}

std::optional<ProgressData> RivalPlatformSettings::GetProgressDataForScore(int score) const {
    return ProgressDataForScore(ProgressDatas(), score);
}

std::optional<ProgressData> RivalPlatformSettings::ProgressDataForScore(
    const std::vector<ProgressData>& brackets, int score) {
    if (brackets.empty()) return std::nullopt;
    const ProgressData* chosen = &brackets.front();
    // The comparison is strict and the last match wins, which needs ascending thresholds. With
    // thresholds 0, 100 and 500, a score of 100 still picks the first bracket and 101 the second.
    for (const ProgressData& bracket : brackets)
        if (bracket.minPlayerScoreForActivation < score) chosen = &bracket;
    return *chosen;
}

void to_json(nlohmann::json& json, const RivalPlatformSettings& asset) {
    // Writes the asset's own fields, never the remote values. The keys must match those read in
    // from_json.
    json = nlohmann::json{{"name", asset.name},
                          {"displayName", asset.displayName},
                          {"initialScore", asset.initialScore},
                          {"country", asset.country},
                          {"extendPartPrice", asset.extendPartPrice},
                          {"tablePrice", asset.tablePrice},
                          {"waiterPrice", asset.waiterPrice},
                          {"maxWaiterNumber", asset.maxWaiterNumber},
                          {"progressDatas", asset.progressDatas}};
}

void from_json(const nlohmann::json& json, RivalPlatformSettings& asset) {
    engine::json::RequireObject(json);
    engine::json::Member(json, "name", asset.name);
    engine::json::Member(json, "displayName", asset.displayName);
    engine::json::Member(json, "initialScore", asset.initialScore);
    engine::json::Member(json, "country", asset.country);
    engine::json::Member(json, "extendPartPrice", asset.extendPartPrice);
    engine::json::Member(json, "tablePrice", asset.tablePrice);
    engine::json::Member(json, "waiterPrice", asset.waiterPrice);
    engine::json::Member(json, "maxWaiterNumber", asset.maxWaiterNumber);
    engine::json::Member(json, "progressDatas", asset.progressDatas);
}
