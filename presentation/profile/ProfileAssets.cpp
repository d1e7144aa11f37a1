/*
 * Maps the flag list and the geolocation settings to and from JSON, each as an object with a
 * single member, read back under the same key it is written with.
 */
#include "presentation/profile/ProfileAssets.h"

#include "platform/JsonRead.h"

void to_json(nlohmann::json& json, const FlagList& asset) {
    json = nlohmann::json{{"flags", asset.flags}};
}

void from_json(const nlohmann::json& json, FlagList& asset) {
    engine::json::RequireObject(json);
    engine::json::Member(json, "flags", asset.flags);
}

void to_json(nlohmann::json& json, const GeolocationSettings& asset) {
    json = nlohmann::json{{"address", asset.address}};
}

void from_json(const nlohmann::json& json, GeolocationSettings& asset) {
    engine::json::RequireObject(json);
    engine::json::Member(json, "address", asset.address);
}
