#pragma once

#include <optional>

#include "core/GameTypes.h"

namespace app {

// The autopilot's land-switching leg. Once the land the player stands in
// has nothing left it can pay for, and another bought land has, it opens
// the world map with the on-screen map button and takes the navigation
// panel's button of that land, as a player would. It stays a while in a
// land before it looks elsewhere, so it does not run back and forth.
class LandSwitchAutopilot {
public:
    // Called when the current land offers nothing to buy and nobody waits for
    // the food on the tray: switches now when a bought land has something
    // affordable. True when it switched; `pressed`, when given, is set once
    // it has pressed a button, switched or not.
    bool SwitchIfIdle(int money, bool* pressed = nullptr);

    // The bought land other than `current` with something `money` pays for
    // now, the lands taken in their order; none when there is none.
    static std::optional<LandType> LandToGrow(LandType current, int money);

private:
    double nextLook_ = 0.0;   // game seconds
    double stayUntil_ = 0.0;  // game seconds
};

}  // namespace app
