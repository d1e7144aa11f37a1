#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// Calls listeners for the pointer events of its object, for elements that
// are no widget (a text whose links are tapped). Each entry names one event
// kind; every entry of that kind runs, in list order.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    enum class EventTriggerType { PointerDown, PointerUp, PointerClick };

    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UiEvent<const PointerEventData&> callback;
    };

    std::vector<Entry> triggers;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

private:
    void Run(EventTriggerType type, const PointerEventData& data);
};

}  // namespace engine
