#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"

// The purchase of a new land on the world map. Only its event exists so far.
class BuyNewLand : public engine::Component {
public:
    // A land was bought. Process-wide: tests Clear() it.
    static inline engine::Event<LandType> onLandUnlocked;
};
