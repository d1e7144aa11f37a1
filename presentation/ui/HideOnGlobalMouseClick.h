#pragma once

#include "platform/Component.h"

// Hides its object on the first press anywhere, on a button or not.
class HideOnGlobalMouseClick : public engine::Component {
public:
    void Update() override;
};
