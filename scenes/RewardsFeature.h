#pragma once

#include "core/GameTypes.h"

#include "platform/Math.h"

namespace engine {
class GameObject;
}

namespace scenes {

struct GameplayScene;

// The boosts: the boost hub with its panel on the HUD, the chest, magnet,
// golden-food and speed managers with their pickup templates, the magnet's
// timer button, the Gold Rush and VIP Day buttons, and the banners; then the
// daily quests and the bonus waiters.
void BuildRewards(GameplayScene& scene);

// Gives a food template a renderer with its own material and the gold look of
// its land's golden-food boost.
void MakeGildable(engine::GameObject* food, LandType land);

// The golden-food boost on `owner`: the Gold Rush button, its banners, the
// label over the player and the golden food.
void BuildGoldenBoost(GameplayScene& scene, engine::GameObject* owner,
                      engine::GameObject* panelPicture, engine::GameObject* pickupTemplate);
// The speed boost on `owner`: the VIP Day button, the player's effects and the
// boost waiters of every platform.
void BuildSpeedBoost(GameplayScene& scene, engine::GameObject* owner,
                     engine::GameObject* boostWaiterTemplate);

// The HUD's money icon in the HUD's own coordinates (the icon sits inside
// the counter): where reward money flies.
engine::Vector2 MoneyIconOnHud(const GameplayScene& scene);

// Makes a table an obstacle that boost pickups slide off: the tag "Table"
// and a trigger that blocks no one. Tables built from templates get it there.
void MarkTableObstacle(engine::GameObject* table);

}  // namespace scenes
