/*
 * Describes the tournament answers as plain structs and ties their members to JSON keys. Most
 * records have a static Fields template that hands a visitor each key with its member; the record
 * type is deduced, so one list can serve a const record being written and a mutable one being
 * read. A joined run is converted by free functions instead, since its id has two possible keys.
 * The records check nothing: ranges, duplicates and the order of dates are left to the code that
 * uses them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "social/core/Player.h"
#include "social/core/WireRecord.h"

// The tournament records the social backend answers with. Times are Unix
// seconds; a member the body lacks keeps its default.
namespace TarvelonSocial::Model {

// Sent and read as its number.
enum class TournamentState : std::int32_t { Pending = 0, Running = 1, Completed = 2 };

// One run of a tournament: the tournament's id with the schedule id of the run.
struct TournamentData {
    // A run is named by both ids together: tournament 7 with schedule 3 and tournament 7 with
    // schedule 4 are two runs.
    std::int32_t tournamentID = 0;
    std::int32_t scheduleID = 0;
    std::int64_t startDateUnix = 0;
    std::int64_t endDateUnix = 0;
    // A body without "state" reads as Pending. The enum's fixed underlying type can also hold
    // numbers outside 0 to 2, so a switch over it should cover the unknown case.
    TournamentState tournamentState = TournamentState::Pending;

    // Compares all five members, so a run whose state goes from 1 to 2 is unequal to its earlier
    // copy although the ids are the same. That suits detecting changes; to find the same run,
    // compare the two ids.
    bool operator==(const TournamentData&) const = default;

    static constexpr const char* RecordName = "tournament";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        // The key is plain "id" here, while match items use "tournament_id" for the same number.
        f("id", r.tournamentID);
        f("schedule_id", r.scheduleID);
        f("start_date", r.startDateUnix);
        f("end_date", r.endDateUnix);
        f("state", r.tournamentState);
    }
};

struct TournamentsResponse {
    // Arrives with the list, so the run dates can be set against the backend's clock and not the
    // device's. 0 also stands for a body that gave no time.
    std::int64_t serverTime = 0;
    std::vector<TournamentData> tournaments;

    static constexpr const char* RecordName = "tournament list";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("server_time", r.serverTime);
        f("tournaments", r.tournaments);
    }
};

// A run the player joined. Written with "tournament_id"; read from
// "tournament_id", or from "id" when the body has no "tournament_id".
struct TournamentAndScheduleId {
    std::int32_t tournamentId = 0;
    std::int32_t scheduleId = 0;

    // Both ids must match, so having joined run {7, 3} does not count as having joined {7, 4}.
    bool operator==(const TournamentAndScheduleId&) const = default;
};
// The two functions must stay in the record's namespace: nlohmann::json finds them by
// argument-dependent lookup, also for the elements of a vector.
void to_json(nlohmann::json& json, const TournamentAndScheduleId& run);
void from_json(const nlohmann::json& json, TournamentAndScheduleId& run);

struct MyTournamentsResponse {
    // Ids only; the dates and state of a run are in the TournamentData with the same two ids.
    std::vector<TournamentAndScheduleId> tournaments;

    static constexpr const char* RecordName = "joined tournament list";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("tournaments", r.tournaments);
    }
};

// The player's completed runs with results.
struct MyTournamentResultsResponse {
    // The elements have the same type as those of the general list, and nothing here checks that
    // their state is Completed.
    std::vector<TournamentData> tournaments;

    static constexpr const char* RecordName = "tournament result list";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("tournaments", r.tournaments);
    }
};

struct TournamentBoardResponse {
    // Empty both for a board without players and for a body that lacks the key; the record cannot
    // tell the two apart.
    std::vector<BoardPlayer> boardPlayers;

    static constexpr const char* RecordName = "tournament board";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("board_players", r.boardPlayers);
    }
};

// Inherits the key list, so a join answer is read exactly like a board; only the record's name is
// replaced.
struct TournamentJoinResponse : TournamentBoardResponse {
    static constexpr const char* RecordName = "tournament join";
};

struct TournamentAddScoreResponse {
    std::int32_t addedScore = 0;

    static constexpr const char* RecordName = "tournament score";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("added_score", r.addedScore);
    }
};

// One number answers for the whole batch, so it does not show how much a single score contributed.
struct TournamentBulkAddScoresResponse : TournamentAddScoreResponse {
    static constexpr const char* RecordName = "tournament scores";
};

// A claim's answer; it carries nothing.
struct TournamentFinishResponse {
    static constexpr const char* RecordName = "tournament claim";
    // Visits nothing, but gives the record the same shape as the others, so that it can be handled
    // by the same generic code.
    template <class R, class F>
    static void Fields(R&, F&) {}
};

struct TournamentPlayerInfo {
    std::string playerName;
    std::string profilePicture;
    std::int32_t status = 0;
    std::int32_t badge = 0;
    std::string country;
    std::int32_t level = 0;

    static constexpr const char* RecordName = "tournament player info";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("player_name", r.playerName);
        f("profile_picture", r.profilePicture);
        f("status", r.status);
        f("badge", r.badge);
        f("country", r.country);
        f("level", r.level);
    }
};

struct TournamentScoreUpdateWithInfo {
    std::int32_t score = 0;
    std::string socialId;
    // Held by value, so a body without "player_info" leaves an empty name and level 0, not a null
    // to test for.
    TournamentPlayerInfo playerInfo;

    static constexpr const char* RecordName = "tournament score update";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("score", r.score);
        f("social_id", r.socialId);
        f("player_info", r.playerInfo);
    }
};

// One element of a match list, which arrives as a bare JSON array.
struct TournamentMatchItem {
    std::int32_t gameId = 0;
    std::int32_t serverId = 0;
    std::int32_t tournamentId = 0;
    std::int32_t scheduleId = 0;
    std::string metadata;
    std::vector<TournamentScoreUpdateWithInfo> scoreUpdates;
    // Text, unlike the run dates, which are integer seconds; it has to be converted before the two
    // can be compared.
    std::string createdAt;

    static constexpr const char* RecordName = "tournament match";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("game_id", r.gameId);
        f("server_id", r.serverId);
        f("tournament_id", r.tournamentId);
        f("schedule_id", r.scheduleId);
        f("metadata", r.metadata);
        f("score_updates", r.scoreUpdates);
        f("created_at", r.createdAt);
    }
};

using TournamentMatchList = std::vector<TournamentMatchItem>;

// The records below are part of the backend's vocabulary; the client sends
// and reads none of them.

struct StateInfo {
    // Holds the same five values as TournamentData under a different id key. A body with "id": 7
    // read into this record would leave tournamentId at 0, so the two are not interchangeable.
    std::int32_t tournamentId = 0;
    std::int32_t scheduleId = 0;
    std::int64_t startDate = 0;
    std::int64_t endDate = 0;
    TournamentState state = TournamentState::Pending;

    static constexpr const char* RecordName = "tournament state info";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("tournament_id", r.tournamentId);
        f("schedule_id", r.scheduleId);
        f("start_date", r.startDate);
        f("end_date", r.endDate);
        f("state", r.state);
    }
};

struct TournamentStatesResponse {
    std::vector<StateInfo> tournamentStates;

    static constexpr const char* RecordName = "tournament states";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("tournament_states", r.tournamentStates);
    }
};

struct TournamentResponse {
    std::int32_t score = 0;
    std::int32_t status = 0;
    // Player details sit flat beside the score here, where TournamentScoreUpdateWithInfo nests
    // them in "player_info".
    std::string socialId;
    std::string playerName;
    std::string profilePicture;
    std::string teamId;
    std::string teamName;

    static constexpr const char* RecordName = "tournament entry";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("score", r.score);
        f("status", r.status);
        f("social_id", r.socialId);
        f("player_name", r.playerName);
        f("profile_picture", r.profilePicture);
        f("team_id", r.teamId);
        f("team_name", r.teamName);
    }
};

struct TournamentListMatchesResponse {
    // Expects an object with a "matches" key, so it cannot stand in for TournamentMatchList, which
    // is the array itself.
    std::vector<TournamentMatchItem> matches;

    static constexpr const char* RecordName = "tournament matches";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("matches", r.matches);
    }
};

struct TournamentInitResponse {
    std::vector<TournamentData> tournaments;
    // Full run records, unlike the id pairs of MyTournamentsResponse, so no lookup in the first
    // list is needed.
    std::vector<TournamentData> playerTournaments;

    static constexpr const char* RecordName = "tournament init";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("tournaments", r.tournaments);
        f("player_tournaments", r.playerTournaments);
    }
};

struct CachedScoreEntry {
    std::int32_t Score = 0;
    std::int32_t TournamentId = 0;
    std::int32_t ScheduleId = 0;
    std::int64_t Date = 0;
    bool Online = false;

    // Date and Online count too: two entries with the same score and run differ if just one of
    // them is marked online.
    bool operator==(const CachedScoreEntry&) const = default;
};

}  // namespace TarvelonSocial::Model
