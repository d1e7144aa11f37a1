#pragma once

#include "scenes/Scenes.h"

namespace scenes {

// Build index 0: the SDK's first scene: its core and loader, which open the
// session and hand over to the boot scene.
void BuildSdkFirstScene(const SceneOptions& options);
// 1: the boot scene, which chooses the level style and loads its scene.
void BuildBootScene(const SceneOptions& options);
// 2: the single-level game, every land in one scene.
void BuildSingleLevelScene(const SceneOptions& options);
// 3: the resource-based game.
void BuildResourceLevelScene(const SceneOptions& options);
// 4 and on: the land-based levels, `level` counting from 1.
void BuildLandLevelScene(const SceneOptions& options, int level);
// How many land-based levels the build holds.
inline constexpr int LandLevelCount = 2;

}  // namespace scenes
