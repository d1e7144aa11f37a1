/*
 * Holds the plain records that team, co-op event and team war answers are read into. Each record
 * pairs its JSON keys with its members in a Fields template, and the converters in WireRecord.h
 * run that one list in both directions, so a key changed there changes reading and writing
 * together. Records nest by value: a team holds members, a member holds a profile and stats, a war
 * holds phases with two sides. A nested type therefore has to be declared above the record that
 * holds it. Only WarState adds logic, working out times and a finished flag from its texts on
 * demand.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "social/core/TeamEnums.h"
#include "social/core/WireRecord.h"

// The team, co-op event and team war records the social backend answers
// with. Strings the body lacks are empty, numbers 0, arrays empty.
namespace TarvelonSocial::Model {

struct MemberStat {
    std::string Name;
    std::string StatMetaId;
    std::int64_t ScheduleId = 0;
    // 64 bits wide, so a value such as 3000000000, too large for a 32-bit integer, still fits.
    std::int64_t Value = 0;

    static constexpr const char* RecordName = "stat";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("name", r.Name);
        f("stat_meta_id", r.StatMetaId);
        f("schedule_id", r.ScheduleId);
        f("value", r.Value);
    }
};

// Shared by team members, co-op members and inbox senders, so a key changed here changes all those
// answers.
struct PlayerInfo {
    std::string PlayerName;
    std::string ProfilePicture;
    std::int32_t Status = 0;
    std::int32_t Badge = 0;
    std::string Country;
    std::int64_t Level = 0;
    bool IsOnline = false;
    std::int64_t LastSeen = 0;

    static constexpr const char* RecordName = "player_info";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("player_name", r.PlayerName);
        f("profile_picture", r.ProfilePicture);
        f("status", r.Status);
        f("badge", r.Badge);
        f("country", r.Country);
        f("level", r.Level);
        f("is_online", r.IsOnline);
        f("last_seen", r.LastSeen);
    }
};

// Serves for listed members and for join requests alike: the request lists further down are
// aliases for vectors of this record, so the type alone doesn't tell which of the two an entry is.
struct TeamMemberResponse {
    std::int32_t Helps = 0;
    // None when the body lacks "player_info": a malformed member.
    std::optional<Model::PlayerInfo> PlayerInfo;
    // Kept as a plain integer, so a role number unknown to the client's enum is still read instead
    // of rejecting the body.
    std::int32_t Role = 0;  // a TeamMemberRole
    std::int32_t Score = 0;
    std::int32_t Score2 = 0;  // carried, unused by the client
    std::string SocialId;
    std::string TeamId;
    std::int32_t Status = 0;
    std::vector<MemberStat> Stats;

    static constexpr const char* RecordName = "team member";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("helps", r.Helps);
        f("player_info", r.PlayerInfo);
        f("role", r.Role);
        f("score", r.Score);
        f("score_2", r.Score2);
        f("social_id", r.SocialId);
        f("team_id", r.TeamId);
        f("status", r.Status);
        f("stats", r.Stats);
    }
};

struct Objective {
    std::string Id;
    std::string Name;
    std::string Description;
    std::int64_t Value = 0;
    // A body without a goal leaves 0 here, and nothing holds Value at or below Goal, so check for
    // 0 before dividing to get a progress share.
    std::int64_t Goal = 0;
    std::int64_t EndDate = 0;

    static constexpr const char* RecordName = "objective";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("id", r.Id);
        f("name", r.Name);
        f("description", r.Description);
        f("value", r.Value);
        f("goal", r.Goal);
        f("end_date", r.EndDate);
    }
};

struct TeamStat {
    std::vector<Objective> PreviousObjectives;
    std::vector<Objective> CurrentObjectives;

    static constexpr const char* RecordName = "team_stat";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        // The keys say stats where the members say objectives. The key strings have to match the
        // body; the member names are free to change.
        f("previous_stats", r.PreviousObjectives);
        f("current_stats", r.CurrentObjectives);
    }
};

struct TeamResponse {
    std::int32_t Badge = 0;
    std::int32_t Capacity = 0;
    std::string Description;
    std::string Name;
    std::int32_t RequiredLevel = 0;
    std::int32_t ServerId = 0;
    // Read from its own key, not counted from TeamMembers, so the two can differ: Size can be 12
    // while no member list came at all.
    std::int32_t Size = 0;
    std::string TeamId;
    // None when the body has no "team_members" (a team without members).
    std::optional<std::vector<TeamMemberResponse>> TeamMembers;
    std::int32_t TeamType = 0;  // a Model::TeamType
    std::int32_t OnlineCount = 0;
    std::string Country;
    // Qualified because the member bears the type's own name; the bare name would change its
    // meaning inside the struct, which compilers may reject.
    Model::TeamStat TeamStat;

    static constexpr const char* RecordName = "team";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("badge", r.Badge);
        f("capacity", r.Capacity);
        f("description", r.Description);
        f("name", r.Name);
        f("required_level", r.RequiredLevel);
        f("server_id", r.ServerId);
        f("size", r.Size);
        f("team_id", r.TeamId);
        f("team_members", r.TeamMembers);
        f("team_type", r.TeamType);
        f("online_count", r.OnlineCount);
        f("country", r.Country);
        f("team_stat", r.TeamStat);
    }
};

using TeamsListResponse = std::vector<TeamResponse>;
// The players asking to join the caller's team.
using JoinRequestsResponse = std::vector<TeamMemberResponse>;
// The caller's own pending requests, one per team asked.
using PlayerJoinRequestsResponse = std::vector<TeamMemberResponse>;

struct TeamCoopEventMember {
    std::string SocialId;
    std::int32_t Score = 0;
    // Not optional, unlike the one in TeamMemberResponse: a member sent without a profile gets an
    // empty name and level 0 instead of none.
    Model::PlayerInfo PlayerInfo;

    static constexpr const char* RecordName = "co-op member";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("social_id", r.SocialId);
        f("score", r.Score);
        f("player_info", r.PlayerInfo);
    }
};

struct TeamCoopEventReward {
    std::int32_t RewardId = 0;
    std::int64_t Goal = 0;
    // Taken as sent and not worked out from the scores: with a TotalScore of 500 and a Goal of 300
    // it can still be false, which means reached but not yet claimed.
    bool Claimed = false;

    static constexpr const char* RecordName = "co-op reward";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("reward_id", r.RewardId);
        f("goal", r.Goal);
        f("claimed", r.Claimed);
    }
};

struct TeamCoopEventResponse {
    std::int32_t Id = 0;
    std::string Name;
    std::string Description;
    std::int64_t TotalScore = 0;
    std::int64_t EndDate = 0;
    std::vector<TeamCoopEventMember> Members;
    std::vector<TeamCoopEventReward> Rewards;
    // 32 bits here but 64 in MemberStat and the top-stat rows, so a number above 2147483647 is out
    // of range for this record.
    std::int32_t ScheduleId = 0;

    static constexpr const char* RecordName = "co-op event";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("id", r.Id);
        f("name", r.Name);
        f("description", r.Description);
        f("total_score", r.TotalScore);
        f("end_date", r.EndDate);
        f("members", r.Members);
        f("rewards", r.Rewards);
        f("schedule_id", r.ScheduleId);
    }
};

struct WarTeamPhase {
    std::string TeamId;
    std::int64_t PhaseScore = 0;
    std::string MvpSocialId;

    static constexpr const char* RecordName = "war team phase";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("team_id", r.TeamId);
        f("phase_score", r.PhaseScore);
        f("mvp_social_id", r.MvpSocialId);
    }
};

struct WarPhase {
    std::int32_t Phase = 0;
    // Left as text with no derived reader of its own; WarState::ParseUtc is public and static and
    // can read it as well.
    std::string PhaseEndsAt;
    // Both sides use the same record and are told apart by their key alone, so no team id has to
    // be compared to find the own side.
    WarTeamPhase Mine;
    WarTeamPhase Enemy;

    static constexpr const char* RecordName = "war phase";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("phase", r.Phase);
        f("phase_ends_at", r.PhaseEndsAt);
        f("mine", r.Mine);
        f("enemy", r.Enemy);
    }
};

// Keeps the dates as the text received, so writing the record back gives the same strings. The
// readers below parse again on each call; keep the result where it is needed repeatedly.
struct WarState {
    std::string EndDate;
    std::string Phase1StartDate;
    std::string MyTeamId;
    std::string EnemyTeamId;
    // In the order of the body, as nothing here sorts them; look a phase up by its Phase number
    // rather than by its index.
    std::vector<WarPhase> Phases;
    std::string Outcome;

    // Derived on each read, never on the wire.
    engine::DateTime EndDateUtc() const { return ParseUtc(EndDate); }
    // An unreadable start gives MinValue, which lies before any real time, so a bare "has it
    // started" comparison would say yes; rule that value out first.
    engine::DateTime StartDateUtc() const { return ParseUtc(Phase1StartDate); }
    // Any outcome but none, "" and "unfinished".
    bool IsFinished() const { return !Outcome.empty() && Outcome != "unfinished"; }

    // A date and time in UTC: a text without a zone is taken as UTC, a given
    // zone is converted; an unreadable text gives DateTime::MinValue().
    static engine::DateTime ParseUtc(const std::string& text);

    static constexpr const char* RecordName = "war state";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("end_date", r.EndDate);
        f("phase_1_start_date", r.Phase1StartDate);
        f("my_team_id", r.MyTeamId);
        f("enemy_team_id", r.EnemyTeamId);
        f("phases", r.Phases);
        f("outcome", r.Outcome);
    }
};

// Mirrors the outer object of the body, {"state": {...}}. Without that key State keeps its
// defaults, and its empty outcome reads as not finished.
struct TeamWarStateResponse {
    WarState State;

    static constexpr const char* RecordName = "war state response";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("state", r.State);
    }
};

struct WarRankingEntry {
    std::string SocialId;
    std::int64_t Score = 0;

    static constexpr const char* RecordName = "war ranking entry";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("social_id", r.SocialId);
        f("score", r.Score);
    }
};

struct WarRanking {
    // Keeps the order of the body; the entries carry no rank, so a place shown to players has to
    // come from the position or the score.
    std::vector<WarRankingEntry> Board;

    static constexpr const char* RecordName = "war ranking";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("board", r.Board);
    }
};

// Together with WarRanking this mirrors a body nested two deep, {"ranking": {"board": [...]}}; a
// missing level at either depth ends in an empty Board.
struct TeamWarRankingResponse {
    WarRanking Ranking;

    static constexpr const char* RecordName = "war ranking response";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("ranking", r.Ranking);
    }
};

}  // namespace TarvelonSocial::Model
