#pragma once

namespace scenes {

struct GameplayScene;

// The food platforms' service: each platform the layout names with its tables,
// table pay tiles, customer and waiter templates, spawn and exit points, and
// the walkable floor of its land.
void BuildService(GameplayScene& scene);

}  // namespace scenes
