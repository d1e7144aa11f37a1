#pragma once

namespace scenes {

struct GameplayScene;

// The game's sounds and the settings panel: the mixer with its sound and
// music groups, the sound manager and one source per sound on the
// always-active managers object, and the settings button and panel on the HUD.
void BuildAudio(GameplayScene& scene);

}  // namespace scenes
