#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The tutorial's figure: the class name of its current step, when the scene has one.
void AddTutorialSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
