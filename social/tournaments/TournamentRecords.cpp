/*
 * Converts a joined run to and from JSON by hand, because its id can arrive under two names.
 */
#include "social/tournaments/TournamentRecords.h"

#include <nlohmann/json.hpp>

#include "sdk/requests/JsonFields.h"

namespace TarvelonSocial::Model {

void to_json(nlohmann::json& json, const TournamentAndScheduleId& run) {
    json = {{"tournament_id", run.tournamentId}, {"schedule_id", run.scheduleId}};
}

void from_json(const nlohmann::json& json, TournamentAndScheduleId& run) {
    sdkjson::RequireObject(json, "joined tournament");
    run = {};
    // A null "tournament_id" counts as absent: {"tournament_id": null, "id": 7, "schedule_id": 3}
    // gives run 7, 3.
    const auto named = json.find("tournament_id");
    sdkjson::Read(json, named != json.end() && !named->is_null() ? "tournament_id" : "id",
                  run.tournamentId);
    sdkjson::Read(json, "schedule_id", run.scheduleId);
}

}  // namespace TarvelonSocial::Model
