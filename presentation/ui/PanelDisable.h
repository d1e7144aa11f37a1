#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// A close button's action.
class PanelDisable : public engine::Component {
public:
    // May be absent.
    engine::Ref<engine::GameObject> panelToDisable;

    // Scene-bound: hides panelToDisable.
    void PanelClose();
};
