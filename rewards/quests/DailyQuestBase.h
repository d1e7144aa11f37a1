#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "core/ScriptableBase.h"
#include "platform/DateTime.h"
#include "platform/JsonRead.h"

enum class DailyQuestType {
    FOOD_SERVE = 0,
    TABLE_UNLOCK = 1,
    PLATFORM_UNLOCK = 2,
    DECORATION_APPLY = 3,
    UPGRADE_APPLY = 4,
    SPEND_MONEY = 5,
    BUY_WAITER = 6,
};

template <>
struct EnumNames<DailyQuestType> {
    static constexpr std::array<std::string_view, 7> names = {
        "FOOD_SERVE",    "TABLE_UNLOCK", "PLATFORM_UNLOCK", "DECORATION_APPLY",
        "UPGRADE_APPLY", "SPEND_MONEY",  "BUY_WAITER"};
};
// Written as the enumerator's name; an unknown name or a number is an error.
inline void to_json(nlohmann::json& json, DailyQuestType value) {
    json = EnumName(value);
}
inline void from_json(const nlohmann::json& json, DailyQuestType& value) {
    game_types_detail::ReadEnum(json, value);
}

// The days on which a quest was claimed, each the local date at midnight;
// kept in the save file under the quest's claim key. A stored date reads back
// as the calendar day it names in the zone it was written in, so a later move
// of the device's zone does not shift a claim to another day.
struct DailyQuestSaveData {
    std::vector<engine::DateTime> claimedDates;
};
void to_json(nlohmann::json& json, const DailyQuestSaveData& record);
void from_json(const nlohmann::json& json, DailyQuestSaveData& record);

// A goal on today's activity with a money reward. The pool holds the designed
// assets; the day's list holds runtime copies, so claiming never marks an asset.
class DailyQuestBase : public ScriptableBase {
public:
    // The quest's line in the panel.
    std::string explanation;
    int goalCount = 0;
    // Money paid on claim.
    int reward = 0;
    // Claimed on the current day (runtime copies only).
    bool claimedToday = false;

    virtual DailyQuestType type() const = 0;
    // Today's count of what the quest counts (a daily counter of the player statistics).
    virtual int GetCurrentCount() const = 0;
    double GetProgressRatio() const { return ProgressRatio(GetCurrentCount()); }
    std::string GetProgressText() const { return ProgressText(GetCurrentCount()); }
    // The runtime copy of this asset.
    virtual std::shared_ptr<DailyQuestBase> Clone() const = 0;

    // count / goalCount, above 1 past the goal; 1 for a goal of 0 or less,
    // which is reached from the start.
    double ProgressRatio(int count) const;
    // "3/10".
    std::string ProgressText(int count) const;
    bool IsCompleted() const { return GetCurrentCount() >= goalCount; }
    bool IsType(DailyQuestType t) const { return type() == t; }

    // The type's name, the goal and "Claimed" ("FOOD_SERVE50Claimed"); quests of
    // one type and goal share it.
    std::string GetClaimSaveKey() const;
    std::optional<DailyQuestSaveData> Load() const;
    // Marks the quest claimed and adds today's date to its record.
    void SaveClaimed();
    bool LoadClaimedToday() const;
    // Claimed on a day other than today (an earlier one, or a later one
    // after the clock was turned back).
    bool IsClaimedInPast() const;

protected:
    DailyQuestBase() = default;
    DailyQuestBase(const DailyQuestBase&) = default;
};

// The designed fields of every kind, by name.
void to_json(nlohmann::json& json, const DailyQuestBase& quest);
void from_json(const nlohmann::json& json, DailyQuestBase& quest);
