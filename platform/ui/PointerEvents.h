#pragma once

#include "platform/Math.h"

namespace engine {

class GameObject;

// What the event system tells a UI component about a pointer. The mouse is
// pointer -1; touches use their finger ids.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;               // screen pixels now
    Vector2 pressPosition;          // where the pointer went down
    Vector2 delta;                  // movement since the last event
    GameObject* pressed = nullptr;  // the object the press went to, may be absent
};

// Components implement these to receive pointer events from the event system;
// the event goes to the nearest object at or above the topmost hit that has a
// component implementing the interface.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// A press and release on the same object, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// A drag starts once a pressed pointer has moved by the drag threshold.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& /*data*/) {}
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData& /*data*/) {}
};

}  // namespace engine
