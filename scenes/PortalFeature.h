#pragma once

namespace scenes {

struct GameplayScene;

// The land-based levels' way out: the portal with its popup and particles,
// the portal key manager with its key templates, the HUD's key counter and
// level label, and the loading screen of the level change.
void BuildPortal(GameplayScene& scene);

}  // namespace scenes
