#pragma once

namespace scenes {

struct GameplayScene;

// The reward stations: the wheel of fortune (layout entry `WheelOfFortune`),
// the offline earnings panel on the HUD, the rewarded fridge (entry `Fridge`)
// and the HUD group of the on-screen boost buttons ("ButtonsCanvas"). A
// layout without an entry has no such station.
void BuildRewardStations(GameplayScene& scene);

}  // namespace scenes
