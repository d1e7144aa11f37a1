#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace scenes {

struct GameplayScene;

// The food platforms' service: each platform the layout names with its tables,
// table pay tiles, customer and waiter templates, spawn and exit points, and
// the walkable floor of its land.
void BuildService(GameplayScene& scene);

// A waiter template as the platforms hire them.
engine::GameObject* WaiterTemplate(const std::string& name);

}  // namespace scenes
