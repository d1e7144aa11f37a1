#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/render/Rect.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A scroll view: `content` moves inside `viewport` (the scroll rect's own
// rectangle when unset). Dragging moves the content with the pointer; on
// release it glides on with `inertia`, slowing by `decelerationRate` per
// second, and an elastic view springs back inside its bounds. Normalized
// positions run from 0 (left, bottom) to 1 (right, top). Movement runs on real
// time, so a paused game still scrolls.
class ScrollRect : public Component, public IDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // fraction of speed kept after one second
    UiEvent<Vector2> onValueChanged;  // the normalized position

    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 anchored);
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // A drag by hand, in screen pixels (the event system calls the handler
    // versions for pointers).
    void BeginDrag();
    void DragBy(Vector2 screenDelta);
    void EndDrag();

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* View() const;
    Rect ContentBounds(Vector2 shift = {}) const;
    Rect ViewBounds() const;
    // How far the content must move to be back inside the view after `shift`.
    Vector2 OutOfBounds(Vector2 shift) const;
    void Move(Vector2 anchored);

    Vector2 velocity_{};
    bool dragging_ = false;
    Vector2 dragStartContent_{};
    Vector2 dragTravel_{};  // canvas units since the drag began
    Vector2 previousContent_{};
};

}  // namespace engine
