#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Transform.h"

// Counts the portal keys that unlocked tables drop.
class PortalKeyManager : public engine::Component {
public:
    // A table was unlocked by the player: where a key may drop.
    static inline engine::Event<engine::Transform*> onKeyDrop;
};
