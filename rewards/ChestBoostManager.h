#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

// The chest boost: a one-shot money reward.
class ChestBoostManager : public engine::Component {
public:
    // The player touched a chest pickup: the chest, the player's transform.
    static inline engine::Event<engine::GameObject*, engine::Transform*> onChestPickUpByPlayer;
};
