#pragma once

#include <nlohmann/json.hpp>

namespace app {

// decorationsBought: non-default decorations owned over every platform's
// manager; decorationsShown: wall, floor and flower appliers and tables now
// showing a non-default decoration. Left out outside a gameplay scene.
void AddDecorationSummaryFields(nlohmann::ordered_json& summary);

}  // namespace app
