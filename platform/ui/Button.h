#pragma once

#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// A push button. Click() is a user's click, from a test, the event system or a
// front end: it calls the onClick listeners when the button is interactable
// (see Selectable) and does nothing otherwise.
class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    // True when the listeners were called.
    bool Click();

    void OnPointerClick(const PointerEventData& data) override;
};

}  // namespace engine
