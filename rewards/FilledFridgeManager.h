#pragma once

#include "platform/Component.h"

// The rewarded fridge that fills the player's tray. Until it is built it
// drops nothing.
class FilledFridgeManager : public engine::Component {
public:
    // Drops foods onto the player's tray one by one.
    void ActivateFoodSpawn() {}
};
