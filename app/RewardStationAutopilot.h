#pragma once

#include "app/AutopilotSearch.h"
#include "platform/Math.h"

class OfflineBonus;
class WheelOfFortuneManager;

namespace app {

// The wheel's pad while a spin it can take is ready (the free spin, or a
// usable rewarded spin) and the wheel was not already opened this stay.
bool PlanWheel(engine::Vector3 from, engine::Vector3& where);

// While the wheel is open: spins when it can, claims the prize, then closes
// it. The stick is hidden meanwhile, so this works through the buttons alone.
// The wheel is kept by the caller.
void TapWheel(autopilot::Held<WheelOfFortuneManager>& wheel);

// Takes the offline panel's plain earnings; given the scene's offline bonus
// (or null), or finding it.
void TapOfflineBonus(const OfflineBonus* offline);
void TapOfflineBonus();

// Forgets the wheel visit in progress.
void ResetWheelVisit();

}  // namespace app
