#pragma once

#include <string>

namespace engine {
class GameObject;
}
class TableBase;

namespace scenes {

struct GameplayScene;

// The food platforms' service: each platform the layout names with its tables,
// table pay tiles, customer and waiter templates, spawn and exit points, and
// the walkable floor of its land.
void BuildService(GameplayScene& scene);

// The seat, look and serve points and the hidden VIP sign of a table.
void AddTablePoints(TableBase* table);

// The body every waiter template shares: agent, kinematic body, collider,
// animator and the tray (returned in `tray`), without the waiter component.
engine::GameObject* WaiterShell(const std::string& name, engine::GameObject*& tray);

// A waiter template as the platforms hire them.
engine::GameObject* WaiterTemplate(const std::string& name);

}  // namespace scenes
