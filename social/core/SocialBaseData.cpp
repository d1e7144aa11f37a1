/*
 * Fills the envelope of social requests when they are constructed and converts the backend's error
 * body to and from JSON. Without an SDK core the session start time is taken as 0.
 */
#include "social/core/SocialBaseData.h"

#include <nlohmann/json.hpp>

#include "sdk/TarvelonCore.h"
#include "sdk/Utils.h"
#include "sdk/requests/JsonFields.h"

SocialBaseData::SocialBaseData() {
    TarvelonCore* core = TarvelonCore::Instance();
    FillBaseData(core != nullptr ? core->GetCurrentSession().start_time : 0);
    // Taken once at construction, so serialising the same request twice repeats the id.
    request_id = Utils::Timestamp();
}

void SocialBaseData::ToJson(nlohmann::json& json) const {
    BaseData::ToJson(json);
    json["request_id"] = request_id;
}

void to_json(nlohmann::json& json, const TournamentErrorResponse& response) {
    json = {{"error_code", response.ErrorCode}, {"msg", response.Message}};
}

void from_json(const nlohmann::json& json, TournamentErrorResponse& response) {
    sdkjson::RequireObject(json, "error response");
    sdkjson::Read(json, "error_code", response.ErrorCode);
    sdkjson::Read(json, "msg", response.Message);
}
