#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The world map and the level end: kiosks and lands bought (saved) and
// portal keys held (the saved count).
void AddWorldSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
