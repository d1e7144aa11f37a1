#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The tutorial's figures: whether its last step was ever reached, and the class
// name of its current step when the scene has one.
void AddTutorialSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
