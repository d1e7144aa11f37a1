#pragma once

#include <nlohmann/json.hpp>

namespace app {

// Adds the game's own fields (wallet, level, land, ...) to the exit summary
// and the status line. Fields read from singletons that do not exist are left out.
void AddGameSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
