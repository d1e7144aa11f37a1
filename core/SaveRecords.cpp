/*
 * Converts a platform part to and from JSON by hand, so a stored slot grid of another size still
 * loads.
 */
#include "core/SaveRecords.h"
#include "platform/JsonRead.h"

void to_json(nlohmann::json& json, const PlatformPart& part) {
    json = nlohmann::json{{"partIndex", part.partIndex}, {"unlockedSlots", part.unlockedSlots}};
}

void from_json(const nlohmann::json& json, PlatformPart& part) {
    // Starting from a fresh part means a reused object keeps no old slots when the grid is absent
    // or null.
    part = PlatformPart{};
    if (!json.is_object())
        throw nlohmann::json::type_error::create(302, "a part is an object", &json);
    engine::json::Member(json, "partIndex", part.partIndex);
    auto grid = json.find("unlockedSlots");
    if (grid == json.end() || grid->is_null()) return;
    if (!grid->is_array())
        throw nlohmann::json::type_error::create(302, "unlockedSlots is an array", &json);
    // Twelve stored rows fill the ten that exist; three leave rows 3 to 9 locked.
    for (std::size_t p = 0; p < grid->size() && p < part.unlockedSlots.size(); ++p) {
        const auto& row = (*grid)[p];
        if (!row.is_array())
            throw nlohmann::json::type_error::create(302, "unlockedSlots rows are arrays", &json);
        for (std::size_t s = 0; s < row.size() && s < part.unlockedSlots[p].size(); ++s)
            part.unlockedSlots[p][s] = engine::json::Get<bool>(row[s]);
    }
}
