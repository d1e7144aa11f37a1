#pragma once

#include "app/AutopilotSearch.h"
#include "platform/Math.h"

class Reception;

namespace app {

// The autopilot's hiring and upgrading leg: pay a reception it can afford,
// hire the next waiter there, buy the cheapest affordable row at the upgrade
// station, and empty and upgrade the idle machines. Presses the panel buttons
// itself once it stands where they show.
struct HiringGoal {
    engine::Vector3 where;
    float radius = 0.3f;
    const char* goal = "";
};

// False when there is nothing to buy or collect. `lands` are the plan's.
bool PlanHiring(engine::Vector3 from, int money, autopilot::KeptLands& lands, HiringGoal& out);

// Forgets the ad-only row being tried and its retry time.
void ResetAdRowAttempt();

// The money price of the desk's next waiter, or -1 when none can be hired
// for money (the later rows are sold for ads alone).
int NextWaiterPrice(const Reception* desk);

}  // namespace app
