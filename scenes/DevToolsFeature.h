#pragma once

namespace scenes {

struct GameplayScene;

// The makers' tools: the cheat and capture panels with their HUD buttons and
// the food-drop key, all shown only in builds listed in "DevModeVersions".
// Runs after every feature that places platforms, pads and decorations.
void BuildDevTools(GameplayScene& scene);

}  // namespace scenes
