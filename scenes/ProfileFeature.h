#pragma once

namespace scenes {

struct GameplayScene;

// The profile and leaderboard: their HUD buttons, the profile, flag and
// leaderboard panels, and both managers on the always-active managers
// object. Runs after every feature that places rival restaurants.
void BuildProfile(GameplayScene& scene);

}  // namespace scenes
