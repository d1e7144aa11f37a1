#pragma once

namespace scenes {

struct GameplayScene;

// The player's carrying components (tray, sway, money label), the money
// spawner and haptic limiter, and the food stations the layout places.
void BuildCarrying(GameplayScene& scene);

}  // namespace scenes
