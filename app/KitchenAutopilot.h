#pragma once

#include <map>
#include <string>

#include "platform/Math.h"

namespace v2 {
class Player;
}

namespace app {

// The autopilot's kitchen leg on resource-based levels: buy the resource
// worker and kitchen upgrades it can afford, drop carried boxes into a
// machine with room, take wanted food at a machine's pickup pad, and fetch
// boxes from the supply area for machines running short.
struct KitchenGoal {
    engine::Vector3 where;
    float radius = 0.3f;
    const char* goal = "";
};

// `wanted`: food tag -> orders waiting for it. False when the kitchen has
// nothing for the player to do (or the scene has no kitchen).
bool PlanKitchen(v2::Player* player, engine::Vector3 from, int money,
                 const std::map<std::string, int>& wanted, KitchenGoal& out);

}  // namespace app
