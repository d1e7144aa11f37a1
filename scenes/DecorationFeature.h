#pragma once

namespace scenes {

struct GameplayScene;

// Decorating the restaurant: per platform a decoration manager, a shop pad
// with its panel on the HUD, wall, floor and flower-pot appliers, table
// variants on its tables and table slots, and a decoration camera per kind;
// the scene's finder lists the managers. Runs after the platforms, their
// tables and extension parts are built.
void BuildDecorations(GameplayScene& scene);

}  // namespace scenes
