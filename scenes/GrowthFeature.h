#pragma once

namespace scenes {

struct GameplayScene;

// The new platforms behind their pay tiles, the extension pads and parts of
// every platform, their popups, and the re-opening of bought platforms.
void BuildGrowth(GameplayScene& scene);

}  // namespace scenes
