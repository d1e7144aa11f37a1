/*
 * Writes the mark-as-read body: the base request's fields, then the item's id.
 */
#include "social/inbox/InboxRecords.h"

#include <nlohmann/json.hpp>

namespace TarvelonSocial::Model {

void MarkAsReadRequest::ToJson(nlohmann::json& j) const {
    SocialBaseData::ToJson(j);
    j["id"] = id;
}

}  // namespace TarvelonSocial::Model
