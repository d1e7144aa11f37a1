/*
 * Writes the grant request's JSON: the shared base fields first, then the honour's id.
 */
#include "social/boards/HonorWallRecords.h"

#include <nlohmann/json.hpp>

namespace TarvelonSocial::Model {

void HonorWallGrantRequest::ToJson(nlohmann::json& j) const {
    SocialBaseData::ToJson(j);
    j["id"] = id;
}

}  // namespace TarvelonSocial::Model
