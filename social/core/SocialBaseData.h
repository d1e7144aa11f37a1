#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "sdk/BaseData.h"

// The envelope every social request body starts with: the SDK's envelope of
// the current session plus the moment the request was built.
struct SocialBaseData : BaseData {
    std::int64_t request_id = 0;  // ms since 1970

    SocialBaseData();
    void ToJson(nlohmann::json& json) const override;
};

// The backend's error body, used by every social area.
struct TournamentErrorResponse {
    std::int64_t ErrorCode = 0;
    std::string Message;
};
void to_json(nlohmann::json& json, const TournamentErrorResponse& response);
void from_json(const nlohmann::json& json, TournamentErrorResponse& response);

// List orders the backend knows.
struct Filter {
    static constexpr const char* ByDate = "date";
    static constexpr const char* ByName = "name";
};
