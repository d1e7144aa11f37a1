/*
 * Routes pointer clicks through Click, so both paths share the interactable check.
 */
#include "platform/ui/Button.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEventData& /*data*/) {
    Click();
}

}  // namespace engine
