#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

// The money magnet boost.
class MagnetBoostManager : public engine::Component {
public:
    // The player touched a magnet pickup: the pickup, the player's transform.
    static inline engine::Event<engine::GameObject*, engine::Transform*> onMagnetPickUpByPlayer;
};
