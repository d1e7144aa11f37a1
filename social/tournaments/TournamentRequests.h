#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/BaseData.h"
#include "social/core/SocialBaseData.h"
#include "social/core/WireRecord.h"
#include "social/tournaments/TournamentRecords.h"

// The request bodies of the tournament operations, each filled with the
// current session on construction.
namespace TarvelonSocial::Model {

// The three list requests: the SDK envelope addressed by the player's SDK
// user id, without a request id.
struct GeneralTournamentRequest : BaseData {
    GeneralTournamentRequest();
};

// The social envelope aimed at one run of a tournament.
struct BaseTournamentRequest : SocialBaseData {
    std::int32_t TournamentId = 0;
    std::int32_t ScheduleId = 0;

    BaseTournamentRequest() = default;
    BaseTournamentRequest(std::int32_t tournamentId, std::int32_t scheduleId)
        : TournamentId(tournamentId), ScheduleId(scheduleId) {}
    void ToJson(nlohmann::json& json) const override;
};

// A board.
struct TournamentRequest : BaseTournamentRequest {
    using BaseTournamentRequest::BaseTournamentRequest;
};

struct TournamentListMatchesRequest : BaseTournamentRequest {
    using BaseTournamentRequest::BaseTournamentRequest;
};

struct TournamentJoinRequest : BaseTournamentRequest {
    std::int32_t SegmentId = 0;
    void ToJson(nlohmann::json& json) const override;
};

struct TournamentAddScoreRequest : BaseTournamentRequest {
    std::int32_t Score = 0;
    bool Online = true;
    void ToJson(nlohmann::json& json) const override;
};

struct PlayerScore {
    std::int32_t Score = 0;
    std::int64_t Date = 0;  // Unix seconds when the score was made
    bool Online = false;    // false for a score kept while offline

    static constexpr const char* RecordName = "player score";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("score", r.Score);
        f("date", r.Date);
        f("online", r.Online);
    }
};

struct TournamentAddScoresRequest : BaseTournamentRequest {
    std::vector<PlayerScore> PlayerScores;
    void ToJson(nlohmann::json& json) const override;
};

struct ScoreUpdate {
    std::string SocialId;
    std::int32_t Score = 0;

    static constexpr const char* RecordName = "score update";
    template <class R, class F>
    static void Fields(R& r, F& f) {
        f("social_id", r.SocialId);
        f("score", r.Score);
    }
};

struct TournamentAddMatchRequest : BaseTournamentRequest {
    // Sent as [] when empty.
    std::vector<ScoreUpdate> ScoreUpdates;
    void ToJson(nlohmann::json& json) const override;
};

// A claim.
struct TournamentFinishRequest : BaseTournamentRequest {
    using BaseTournamentRequest::BaseTournamentRequest;
};

// Part of the backend's vocabulary; the client sends neither.
struct TournamentRefreshRequest : BaseTournamentRequest {
    using BaseTournamentRequest::BaseTournamentRequest;
};

struct TournamentStatesRequest {
    std::vector<TournamentAndScheduleId> TournamentScheduleIds;
};
void to_json(nlohmann::json& json, const TournamentStatesRequest& request);

}  // namespace TarvelonSocial::Model
