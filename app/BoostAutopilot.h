#pragma once

#include "platform/Math.h"

namespace app {

// The autopilot's boost leg: the pickup on the floor it can take now (the
// free first use of its kind is unspent, or the panel's ad button is
// interactable); pickups it cannot take are left alone.
bool PlanBoostPickup(engine::Vector3 from, engine::Vector3& where);

// While the boost panel is open with a usable collect button, taps it.
void TapBoostCollect();

// Taps a Gold Rush or VIP Day button resting on screen that is free (first
// use) or interactable.
void TapOnScreenBoosts();

}  // namespace app
