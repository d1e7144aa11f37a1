#pragma once

#include "app/AutopilotSearch.h"
#include "platform/Math.h"

namespace app {

// The autopilot's decorating leg: when a locked decoration is well within
// the wallet (twice its price, so saving for the restaurant goes on), stand
// on its platform's shop pad, open the decoration's tab and press its buy
// button; once bought, nothing keeps it there and it steps off.
struct DecorationGoal {
    engine::Vector3 where;
    float radius = 0.3f;
};

// False when no locked decoration is affordable. `lands` are the plan's.
bool PlanDecoration(engine::Vector3 from, int money, autopilot::KeptLands& lands,
                    DecorationGoal& out);

}  // namespace app
