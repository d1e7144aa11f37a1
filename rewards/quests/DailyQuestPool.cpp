/*
 * Reads and writes the designed quests as JSON, keeping their order and dropping damaged entries
 * one by one instead of failing the whole pool.
 */
#include "rewards/quests/DailyQuestPool.h"

#include <string>

#include "platform/Log.h"
#include "rewards/quests/DailyQuestKinds.h"

void to_json(nlohmann::json& json, const DailyQuestPool& pool) {
    json = nlohmann::json{{"quests", nlohmann::json::array()}};
    for (const auto& quest : pool.quests)
        if (quest) json["quests"].push_back(*quest);
}

void from_json(const nlohmann::json& json, DailyQuestPool& pool) {
    engine::json::RequireObject(json);
    pool.quests.clear();
    if (!json.contains("quests")) return;
    const nlohmann::json& list = json["quests"];
    if (!list.is_array()) {
        engine::Log::Warning("DailyQuests: \"quests\" is not a list; the pool is empty");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            // at() throws when "type" is missing or the element is not an object, and the catch
            // below turns that into a logged skip.
            const DailyQuestType type = engine::json::Get<DailyQuestType>(list[i].at("type"));
            std::shared_ptr<DailyQuestBase> quest = MakeDailyQuest(type);
            from_json(list[i], *quest);
            // Added only after its fields were read, so a half-read quest never enters the pool.
            pool.quests.push_back(std::move(quest));
        } catch (const nlohmann::json::exception& error) {
            engine::Log::Warning("DailyQuests: quest " + std::to_string(i) +
                                 " is left out: " + error.what());
        }
    }
}
