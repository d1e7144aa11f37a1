#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"

// Marks the land that the objects holding a reference to it belong to; they
// read `landType` whenever they key a per-land upgrade level.
class Land : public engine::Component {
public:
    LandType landType = LandType::BurgerLand;
};
