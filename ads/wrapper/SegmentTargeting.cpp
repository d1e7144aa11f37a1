/*
 * Turns the segment configuration and the player's metrics into segment ids with their matching
 * category ids, and hands them to the mediation SDK in one call. Apply checks the list of groups
 * first, then takes one snapshot through PlayerMetrics, so the conditions of a run are all judged
 * against the same values. A group reaches the SDK only with at least one matched category. An
 * exception from a JSON helper or the parser ends the run before the SDK call, so a malformed
 * entry leaves no partial collection behind.
 */
#include "ads/wrapper/SegmentTargeting.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ads/MediationSdk.h"
#include "sdk/TarvelonLog.h"
#include "sdk/events/LtvManager.h"
#include "sdk/events/MetaDataUtils.h"
#include "sdk/events/QuilloEventUtils.h"
#include "sdk/requests/JsonFields.h"

namespace SegmentTargeting {
namespace {

constexpr const char* kTag = "MEDIATION";

// The named member when it is a non-empty list; else null.
const nlohmann::json* NonEmptyList(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return nullptr;
    // A member that is present but of the wrong type, such as a string, counts as an error and not
    // as an absence: the throw ends in Apply's catch, which gives up the whole configuration.
    if (!found->is_array())
        throw nlohmann::json::type_error::create(302, std::string("'") + name + "' is not a list",
                                                 &*found);
    // The result points into `object`, so it must not outlive that document.
    return found->empty() ? nullptr : &*found;
}

// For example, {3, 7} gives "3, 7": the separator goes in only once the text is non-empty.
std::string Joined(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

}  // namespace

// The keys are the variable names a condition can use, so renaming one here breaks the conditions
// written with it.
ExpressionParser::Context PlayerMetrics(const LtvManager& ltv) {
    const MetaDataUtils& counters = MetaDataUtils::GetInstance();
    return {{"isBuyer", ltv.IsBuyer},
            {"level", counters.GetCurrentLevel()},
            {"totalInterstitialCount", counters.GetTotalInterstitialCount()},
            {"totalRewardedCount", counters.GetTotalRewardedCount()},
            {"timespend", QuilloEventUtils::GetTimeSpentInMinutes()},
            {"ltv", ltv.LifeTimeRevenue}};
}

void Apply(const nlohmann::json& segmentConfig, const LtvManager* ltv, engine::IMediationSdk& sdk) {
    try {
        const nlohmann::json* groups = NonEmptyList(segmentConfig, "segments");
        if (groups == nullptr) {
            TarvelonLog::Log(kTag, "Invalid segment configuration");
            return;
        }
        // Tested after the configuration, so an empty configuration is logged even when there is
        // no manager.
        if (ltv == nullptr) return;
        const ExpressionParser::Context metrics = PlayerMetrics(*ltv);
        const ExpressionParser parser;
        std::vector<engine::MediationSegment> collection;
        for (const nlohmann::json& group : *groups) {
            sdkjson::RequireObject(group, "segment group");
            const nlohmann::json* categories = NonEmptyList(group, "categories");
            // A group without categories is skipped on its own; the groups after it are still
            // evaluated.
            if (categories == nullptr) continue;
            std::string groupName;
            std::int32_t segmentId = 0;
            sdkjson::Read(group, "name", groupName);
            sdkjson::Read(group, "segment_id", segmentId);
            std::vector<int> matched;
            for (const nlohmann::json& category : *categories) {
                sdkjson::RequireObject(category, "segment category");
                std::string name, condition;
                std::int32_t categoryId = 0;
                sdkjson::Read(category, "name", name);
                sdkjson::Read(category, "category_id", categoryId);
                sdkjson::Read(category, "condition", condition);
                // An empty condition matches every player and never reaches the parser.
                if (!condition.empty() && !parser.EvaluateExpression(metrics, condition)) continue;
                matched.push_back(categoryId);
                TarvelonLog::Log(kTag, "User matched category '" + name +
                                           "' (ID: " + std::to_string(categoryId) +
                                           ") in segment '" + groupName + "'");
            }
            if (matched.empty()) continue;
            // Has to be logged before the push below, which moves the ids out of `matched`.
            TarvelonLog::Log(kTag, "Added segment '" + groupName +
                                       "' (ID: " + std::to_string(segmentId) +
                                       ") with categories: " + Joined(matched));
            collection.push_back({segmentId, std::move(matched)});
        }
        // Without a match the SDK is not called at all, so it never receives an empty collection
        // from here.
        if (collection.empty()) {
            TarvelonLog::Log(kTag, "No matching categories found for user in any segment group");
            return;
        }
        sdk.SetSegmentCollection(collection);
        TarvelonLog::Log(kTag, "Successfully set segment collection");
    } catch (const std::exception& e) {
        TarvelonLog::LogError(kTag, std::string("Error in segment targeting: ") + e.what());
    }
}

}  // namespace SegmentTargeting
