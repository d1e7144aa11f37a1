/*
 * Routes pointer clicks through Click, which checks interactability, into SetIsOn, which stores
 * the state before notifying listeners.
 */
#include "platform/ui/Toggle.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerClick(const PointerEventData& /*data*/) {
    Click();
}

}  // namespace engine
