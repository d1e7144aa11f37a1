#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"

// In land-based levels the scene says which land the player starts in.
class CurrentLandSetter : public engine::Component {
public:
    LandType land = LandType::BurgerLand;

    void Start() override;
};
