#pragma once

#include "app/AutopilotSearch.h"
#include "platform/Math.h"

class BoostManager;
class GoldenBurgerBoostManager;
class SpeedBoostManager;

namespace app {

// The autopilot's boost leg: the pickup on the floor it can take now (the
// free first use of its kind is unspent, or the panel's ad button is
// interactable); pickups it cannot take are left alone. The overload is
// given the scene's boost manager (or null), the other finds it.
bool PlanBoostPickup(engine::Vector3 from, const BoostManager* hub, engine::Vector3& where);
bool PlanBoostPickup(engine::Vector3 from, engine::Vector3& where);

// While the boost panel is open with a usable collect button, taps it; the
// overload is given the scene's boost manager (or null), the other finds it.
void TapBoostCollect(const BoostManager* hub);
void TapBoostCollect();

// Taps a Gold Rush or VIP Day button resting on screen that is free (first
// use) or interactable; with the two managers kept by the caller, or found.
void TapOnScreenBoosts(autopilot::Held<GoldenBurgerBoostManager>& gold,
                       autopilot::Held<SpeedBoostManager>& speed);
void TapOnScreenBoosts();

}  // namespace app
