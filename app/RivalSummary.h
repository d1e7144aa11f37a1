#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The rival restaurants: how many run, the highest earned score among them
// and the extension parts they have bought in all.
void AddRivalSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
