#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Button.h"

// The win panel's button to the next level.
class CravelinUIButtonNextLevel : public engine::Component {
public:
    engine::Ref<engine::Button> button;

    void Start() override;
};
