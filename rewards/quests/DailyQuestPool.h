#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ScriptableBase.h"
#include "rewards/quests/DailyQuestBase.h"

// The designed daily quests in the order the day's list takes them
// (assets/settings/DailyQuests.json).
class DailyQuestPool : public ScriptableBase {
public:
    std::vector<std::shared_ptr<DailyQuestBase>> quests;

    std::string_view AssetTypeName() const override { return "DailyQuests"; }
};

// "quests": a list of {"type", "explanation", "goalCount", "reward"}; an
// element of an unknown type or with a damaged field is logged and left out.
void to_json(nlohmann::json& json, const DailyQuestPool& pool);
void from_json(const nlohmann::json& json, DailyQuestPool& pool);
