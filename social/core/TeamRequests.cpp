/*
 * Turns the team, co-op event and team war requests into JSON bodies. Each ToJson first lets its
 * base write its members into the same object and then adds its own, so a derived request carries
 * the whole chain. Optional strings mostly go through Write, which keeps the key with a null when
 * unset; numbers are assigned directly and are present even when 0.
 */
#include "social/core/TeamRequests.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "sdk/requests/JsonFields.h"

namespace TarvelonSocial::Model {

using nlohmann::json;
using sdkjson::Write;

void StatOpJsonConverter::WriteJson(json& writer, StatOp value) {
    switch (value) {
        case StatOp::Set:
            writer = "set";
            return;
        case StatOp::Incr:
            writer = "incr";
            return;
    }
    // Reached when the enum holds a number outside its named values, such as 2 cast from an
    // integer. Throwing keeps such an operation from being sent as either word.
    throw std::out_of_range("value");
}

StatOp StatOpJsonConverter::ReadJson(const json& reader) {
    // The type test comes first because get_ref throws on a value that is not a string. The match
    // is exact, so "SET" reads as Incr.
    return reader.is_string() && reader.get_ref<const std::string&>() == "set" ? StatOp::Set
                                                                                : StatOp::Incr;
}

void SuggestTeamsRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["level"] = Level;
}

void SearchTeamsRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    Write(j, "search", SearchTerm);
}

void GetTeamRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    Write(j, "team_id", TeamId);
}

void CreateTeamRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["badge"] = Badge;
    j["capacity"] = Capacity;
    Write(j, "name", Name);
    j["required_level"] = RequiredLevel;
    // Inside this struct the name means the integer member, not the enum, so the body carries a
    // number: 1 for a closed team.
    j["team_type"] = TeamType;
    Write(j, "description", Description);
}

void JoinTeamRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    Write(j, "team_id", TeamId);
}

void UpdateTeamRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["badge"] = Badge;
    j["capacity"] = Capacity;
    Write(j, "description", Description);
    Write(j, "name", Name);
    j["required_level"] = RequiredLevel;
    j["team_type"] = TeamType;
}

void TargetMemberRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    Write(j, "target_social_id", TargetSocialId);
}

void IncrementStatRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["incr_val"] = IncrementValue;
    // StatId goes out under the same key that the other stat requests use for StatMetaId.
    Write(j, "stat_meta_id", StatId);
}

void UpdateStatRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    Write(j, "stat_meta_id", StatMetaId);
    // Indexing creates the "op" entry before the conversion runs, so when WriteJson throws, `j` is
    // left partly filled and must not be sent.
    StatOpJsonConverter::WriteJson(j["op"], Op);
    j["val"] = Val;
}

void TopStatRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    Write(j, "stat_meta_id", StatMetaId);
    j["limit"] = Limit;
}

void TeamCoopEventRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["coop_event_id"] = CoopEventId;
}

void TeamCoopEventIncrementRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["coop_event_id"] = CoopEventId;
    j["score"] = Score;
}

void TeamCoopEventSetClaimedRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["coop_event_id"] = CoopEventId;
    j["reward_id"] = RewardId;
    j["schedule_id"] = ScheduleId;
}

void TeamWarRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    Write(j, "team_war_id", TeamWarId);
}

void TeamWarRankingRequest::ToJson(json& j) const {
    TeamWarRequest::ToJson(j);
    // Unlike the strings passed to Write, an unset team id leaves no key at all, so the body does
    // not name a team.
    if (TeamId) j["team_id"] = *TeamId;
}

void TeamWarPhaseRankingRequest::ToJson(json& j) const {
    // Adds to both bases' members: war id "w1", no team id and phase 2 give "team_war_id": "w1"
    // and "phase": 2 beside the envelope, without "team_id".
    TeamWarRankingRequest::ToJson(j);
    j["phase"] = Phase;
}

void TeamWarAddScoreRequest::ToJson(json& j) const {
    TeamWarRequest::ToJson(j);
    j["score"] = Score;
    j["phase"] = Phase;
}

}  // namespace TarvelonSocial::Model
