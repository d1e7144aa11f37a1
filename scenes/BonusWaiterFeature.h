#pragma once

namespace scenes {

struct GameplayScene;

// A bonus waiter for hire at the stand of each platform the layout gives one
// ("<Type>BonusWaiter", for example "BurgerBonusWaiter", placed under
// "<Type>Platform"), with its popup: the rewarded hire button and its text.
void BuildBonusWaiters(GameplayScene& scene);

}  // namespace scenes
