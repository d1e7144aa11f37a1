/*
 * Keeps a quest's claims as a list of days in the save file and answers from it whether the quest
 * was claimed today or on another day. SaveClaimed loads the list, appends today and stores it
 * again, while both queries load it afresh on each call. Days are compared without their time, so
 * the hour of a claim plays no part.
 */
#include "rewards/quests/DailyQuestBase.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/SaveFile.h"

namespace {

engine::DateTime Today() {
    return engine::Clock::Now().Date();
}

// Compared by calendar day, so a record written in another time zone still
// names the day it was written on.
bool SameDay(const engine::DateTime& a, const engine::DateTime& b) {
    return a.Date() == b.Date();
}

// The calendar day a stored date names as written: its own offset, not the
// device's current zone, decides the day.
engine::DateTime DayAsWritten(const nlohmann::json& stored) {
    // Moved to a zone at +05:00, a claim stored as 23:30 at +02:00 on the 5th would fall at 02:30
    // on the 6th; the first ten characters of the text keep the 5th.
    const engine::DateTime parsed = engine::json::Get<engine::DateTime>(stored);
    const std::string& text = stored.get_ref<const std::string&>();
    // The ISO forms open with the written date; the others carry no zone.
    if (const auto written = engine::DateTime::TryParse(std::string_view(text).substr(0, 10));
        written && text.size() > 10 && (text[10] == 'T' || text[10] == 't' || text[10] == ' '))
        return written->WithKind(engine::DateTimeKind::Local);
    // A bare ten-character date also ends here, since it has no separator after it.
    return parsed.Date();
}

}  // namespace

void to_json(nlohmann::json& json, const DailyQuestSaveData& record) {
    json = nlohmann::json{{"claimedDates", record.claimedDates}};
}

void from_json(const nlohmann::json& json, DailyQuestSaveData& record) {
    engine::json::RequireObject(json);
    // Cleared first, so a missing member reads as no claims and a reused record does not keep old
    // days.
    record = DailyQuestSaveData{};
    const auto found = json.find("claimedDates");
    if (found == json.end()) return;
    if (!found->is_array())
        throw nlohmann::json::type_error::create(302, "member 'claimedDates': expected an array",
                                                 &*found);
    for (const nlohmann::json& stored : *found) record.claimedDates.push_back(DayAsWritten(stored));
}

double DailyQuestBase::ProgressRatio(int count) const {
    if (goalCount <= 0) return 1.0;
    // Without the casts 3 of 10 would divide as integers and give 0 instead of 0.3.
    return static_cast<double>(count) / static_cast<double>(goalCount);
}

std::string DailyQuestBase::ProgressText(int count) const {
    return std::to_string(count) + "/" + std::to_string(goalCount);
}

std::string DailyQuestBase::GetClaimSaveKey() const {
    // The goal is part of the key, so changing a quest's goalCount starts an empty record and its
    // earlier claims no longer count.
    return EnumName(type()) + std::to_string(goalCount) + "Claimed";
}

std::optional<DailyQuestSaveData> DailyQuestBase::Load() const {
    return engine::SaveFile().TryLoad<DailyQuestSaveData>(GetClaimSaveKey());
}

void DailyQuestBase::SaveClaimed() {
    claimedToday = true;
    DailyQuestSaveData record = Load().value_or(DailyQuestSaveData{});
    record.claimedDates.push_back(Today());
    engine::SaveFile().Save(GetClaimSaveKey(), record);
}

bool DailyQuestBase::LoadClaimedToday() const {
    const std::optional<DailyQuestSaveData> record = Load();
    if (!record) return false;
    const engine::DateTime today = Today();
    return std::any_of(record->claimedDates.begin(), record->claimedDates.end(),
                       [&](const engine::DateTime& d) { return SameDay(d, today); });
}

bool DailyQuestBase::IsClaimedInPast() const {
    const std::optional<DailyQuestSaveData> record = Load();
    if (!record) return false;
    const engine::DateTime today = Today();
    // One other day is enough: a record holding both yesterday and today answers true here and in
    // LoadClaimedToday.
    return std::any_of(record->claimedDates.begin(), record->claimedDates.end(),
                       [&](const engine::DateTime& d) { return !SameDay(d, today); });
}

void to_json(nlohmann::json& json, const DailyQuestBase& quest) {
    json = nlohmann::json{{"type", quest.type()},
                          {"explanation", quest.explanation},
                          {"goalCount", quest.goalCount},
                          {"reward", quest.reward}};
}

void from_json(const nlohmann::json& json, DailyQuestBase& quest) {
    engine::json::RequireObject(json);
    // The current value is passed as the fallback for each field. "type" is not read, because the
    // object's class already fixes it.
    quest.explanation = engine::json::Value(json, "explanation", quest.explanation);
    quest.goalCount = engine::json::Value(json, "goalCount", quest.goalCount);
    quest.reward = engine::json::Value(json, "reward", quest.reward);
}
