#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"

class Server;

// The hub of the collectible boosts: the static events through which the
// player, the pickups and the boost managers talk about boosts.
class BoostManager : public engine::Component {
public:
    // The player's collider left a pickup's trigger. Carries the pickup.
    static inline engine::Event<engine::GameObject*> onPlayerExitBoost;
    // A VIP was served: the customer's object, the carrier, whether it came
    // during a speed boost.
    static inline engine::Event<engine::GameObject*, Server*, bool> onVipCustomerServed;
    // Another panel opened or closed over the play area: the on-screen boost
    // buttons slide away meanwhile.
    static inline engine::Event<> onOtherUIOpen;
    static inline engine::Event<> onOtherUIClose;
};
