/*
 * Fills the tournament request bodies and writes them as JSON. Each ToJson calls its base first
 * and then adds its own keys, so a body is built from the envelope through the run's ids to the
 * operation's fields.
 */
#include "social/tournaments/TournamentRequests.h"

#include <nlohmann/json.hpp>

#include "sdk/TarvelonCore.h"

namespace TarvelonSocial::Model {

using nlohmann::json;

GeneralTournamentRequest::GeneralTournamentRequest() {
    TarvelonCore* core = TarvelonCore::Instance();
    // Without a core the session start is sent as 0. The copy below must follow this call to take
    // the filled user_id.
    FillBaseData(core != nullptr ? core->GetCurrentSession().start_time : 0);
    tarvelon_id = user_id;
}

void BaseTournamentRequest::ToJson(json& j) const {
    SocialBaseData::ToJson(j);
    j["tournament_id"] = TournamentId;
    j["schedule_id"] = ScheduleId;
}

void TournamentJoinRequest::ToJson(json& j) const {
    BaseTournamentRequest::ToJson(j);
    j["segment_id"] = SegmentId;
}

void TournamentAddScoreRequest::ToJson(json& j) const {
    BaseTournamentRequest::ToJson(j);
    j["score"] = Score;
    j["online"] = Online;
}

void TournamentAddScoresRequest::ToJson(json& j) const {
    BaseTournamentRequest::ToJson(j);
    j["player_scores"] = PlayerScores;
}

void TournamentAddMatchRequest::ToJson(json& j) const {
    BaseTournamentRequest::ToJson(j);
    j["score_updates"] = ScoreUpdates;
}

void to_json(json& j, const TournamentStatesRequest& request) {
    j = {{"tournament_schedule_ids", request.TournamentScheduleIds}};
}

}  // namespace TarvelonSocial::Model
