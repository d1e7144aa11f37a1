#pragma once

#include "platform/ui/PointerEvents.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// An on/off switch. Click() is the user's flip and needs the toggle to be
// interactable; SetIsOn is the code path and always applies. Listeners hear
// each change once, never a set to the current value.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    // True when the toggle flipped.
    bool Click();

    void OnPointerClick(const PointerEventData& data) override;

private:
    bool isOn_ = false;
};

}  // namespace engine
