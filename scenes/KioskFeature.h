#pragma once

namespace scenes {

struct GameplayScene;

// The world map's kiosks: the walkable area, the three sale areas with their
// buy panels, each kiosk building with its income ring under it, the upgrade
// panel with its close-up cameras, and the pool of passers-by.
void BuildKiosks(GameplayScene& scene);

}  // namespace scenes
