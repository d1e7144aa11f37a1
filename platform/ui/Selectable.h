#pragma once

#include "platform/Component.h"

namespace engine {

// Base of the widgets a user operates (buttons, toggles, sliders, input
// fields). User actions reach a widget only while it is interactable: its own
// flag is set, every canvas group above allows interaction, and it is enabled
// on an active object. Changes made by code (setting a value) do not ask.
class Selectable : public Component {
public:
    bool interactable = true;

    bool IsInteractable() const;
};

}  // namespace engine
