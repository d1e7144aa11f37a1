#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"

// The lost panel's button that plays the level again.
class CravelinUIButtonReloadLevel : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    void Start() override;
};
