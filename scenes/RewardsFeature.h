#pragma once

namespace engine {
class GameObject;
}

namespace scenes {

struct GameplayScene;

// The collectible boosts: the boost hub with its panel on the HUD, the chest
// and magnet managers with their pickup templates, the magnet's timer button
// and the combo banner; then the daily quests and the bonus waiters.
void BuildRewards(GameplayScene& scene);

// Makes a table an obstacle that boost pickups slide off: the tag "Table"
// and a trigger that blocks no one. Tables built from templates get it there.
void MarkTableObstacle(engine::GameObject* table);

}  // namespace scenes
