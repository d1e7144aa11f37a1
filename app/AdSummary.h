#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The ad layer's figures: readiness announced, loads asked of the ad network.
void AddAdSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
