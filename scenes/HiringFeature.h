#pragma once

namespace scenes {

struct GameplayScene;

// The reception desks of the platforms with their waiter panels and upgrade
// tabs, the upgrade station with the land's upgrade panel, the menu boards
// (one manager per land) and the idle money machines.
void BuildHiring(GameplayScene& scene);

}  // namespace scenes
