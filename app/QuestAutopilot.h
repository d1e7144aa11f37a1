#pragma once

#include "platform/Math.h"

class DailyQuestUIManager;

namespace app {

// The daily quests: while the HUD button shows its badge, opens the panel,
// then taps each shown claim button, then closes the panel (one step a call).
// Given the scene's quest panel manager (or null), or finding it.
void TapDailyQuests(DailyQuestUIManager* panel);
void TapDailyQuests();

// A bonus waiter whose hire button would take a tap now (a rewarded ad is
// ready): walks to its stand and taps the button once it shows. A tap
// answers false, and sets `pressed` when given.
bool PlanBonusWaiterHire(engine::Vector3 from, engine::Vector3& where, bool* pressed = nullptr);

// Forgets the gap kept after the last hire tap.
void ResetBonusWaiterHire();

}  // namespace app
