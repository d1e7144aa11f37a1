#include "platform/ui/EventTrigger.h"

#include "platform/Ref.h"

namespace engine {

void EventTrigger::OnPointerDown(const PointerEventData& data) {
    Run(EventTriggerType::PointerDown, data);
}

void EventTrigger::OnPointerUp(const PointerEventData& data) {
    Run(EventTriggerType::PointerUp, data);
}

void EventTrigger::OnPointerClick(const PointerEventData& data) {
    Run(EventTriggerType::PointerClick, data);
}

void EventTrigger::Run(EventTriggerType type, const PointerEventData& data) {
    // A listener may change the entries (each runs from a copy) or destroy
    // this object (the rest are skipped then).
    Ref<EventTrigger> self(this);
    for (std::size_t i = 0; self && i < triggers.size(); ++i) {
        if (triggers[i].eventID != type) continue;
        UiEvent<const PointerEventData&> callback = triggers[i].callback;
        callback.Invoke(data);
    }
}

}  // namespace engine
