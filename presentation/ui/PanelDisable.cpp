/*
 * Hides the assigned panel on request; without one it does nothing.
 */
#include "presentation/ui/PanelDisable.h"

void PanelDisable::PanelClose() {
    if (panelToDisable) panelToDisable->SetActive(false);
}
