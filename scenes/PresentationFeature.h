#pragma once

namespace scenes {

struct GameplayScene;

// The camera shots, the waiter close-up and the follow camera's offsets; runs
// before the carrying feature, whose player looks the shots up.
void BuildCameras(GameplayScene& scene);
// The statistics' platform list, the HUD's motion (win and lost panels, map
// button shine, loading cover, daily-quest list), the drag hint, the level
// buttons and the pads' price labels that face the camera; runs last.
void BuildPresentation(GameplayScene& scene);

}  // namespace scenes
