#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The profile's figures: the flag shown for the player and the player's
// leaderboard row as last published for the map labels.
void AddProfileSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
