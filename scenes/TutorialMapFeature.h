#pragma once

class Tutorial;

namespace scenes {

struct GameplayScene;

// The tutorial's world-map lessons in the scene: the map canvas and camera,
// the places the map camera is flown to, the highlights of the navigation,
// map, leaderboard, profile, new-land and kiosk buttons, and the new lands
// and kiosks it reveals. On single and resource levels, unless the tutorial
// is skipped, the map pad (a flower in its place), the map, leaderboard and
// profile buttons and the kiosks wait hidden, and the new lands locked, for
// their steps.
void BuildMapTutorial(GameplayScene& scene, Tutorial& t);

}  // namespace scenes
