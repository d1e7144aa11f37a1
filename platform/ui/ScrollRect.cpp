/*
 * Moves a content rectangle inside a view, by drag, glide, spring or direct setter. BeginDrag
 * stores the starting point, DragBy places the content from it, and LateUpdate samples a velocity
 * that carries on once EndDrag clears the drag flag. OutOfBounds supplies the correction that
 * dragging, springing and clamping share. Position changes end in Move, which holds locked axes
 * still and tells listeners.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Returns a reference so the per-axis loops can write through it; the const overload also accepts
// temporaries such as a rectangle's Size().
float& Axis(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Axis(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Resistance of an elastic view pulled past its edge: the further out, the
// less the content follows the pointer, never beyond one view size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // With a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5 units.
    return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretch);
}

}  // namespace

// Can still be null when the object has no RectTransform, so callers check the result.
RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject->GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->GetRect() : Rect{};
}

// Measures the content in the view's local space by way of its world corners, so scale and
// rotation between the two are included. `shift` is added in that same space, which lets callers
// test a position before moving there.
Rect ScrollRect::ContentBounds(Vector2 shift) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vector2 min{1e30f, 1e30f}, max{-1e30f, -1e30f};
    for (const Vector3& corner : c->GetWorldCorners()) {
        Vector3 p = v->transform->InverseTransformPoint(corner);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return Rect::MinMax(min + shift, max + shift);
}

Vector2 ScrollRect::OutOfBounds(Vector2 shift) const {
    Vector2 offset{};
    RectTransform* c = content.Get();
    if (!c || movementType == MovementType::Unrestricted) return offset;
    Rect cb = ContentBounds(shift), vb = ViewBounds();
    Vector2 cmin = cb.Min(), cmax = cb.Max(), vmin = vb.Min(), vmax = vb.Max();
    Vector2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !horizontal : !vertical) continue;
        // A content smaller than the view rests where its pivot puts it.
        float excess = Axis(vb.Size(), axis) - Axis(cb.Size(), axis);
        if (excess > 0) {
            // Widens the measured box to the view's size. Content of 40 in a view of 100 with
            // pivot 1 has its minimum lowered by 60 and its maximum kept, so it counts as in place
            // when it touches the upper edge.
            Axis(cmin, axis) -= excess * Axis(pivot, axis);
            Axis(cmax, axis) += excess * (1.0f - Axis(pivot, axis));
        }
        // Content from 20 to 220 over a view from 0 to 100 leaves a gap at the low edge, giving
        // -20. Content covering the view gives 0.
        if (Axis(cmin, axis) > Axis(vmin, axis))
            Axis(offset, axis) = Axis(vmin, axis) - Axis(cmin, axis);
        else if (Axis(cmax, axis) < Axis(vmax, axis))
            Axis(offset, axis) = Axis(vmax, axis) - Axis(cmax, axis);
    }
    return offset;
}

Vector2 ScrollRect::ContentPosition() const {
    RectTransform* c = content.Get();
    return c ? c->AnchoredPosition() : Vector2{};
}

void ScrollRect::Move(Vector2 anchored) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector2 now = c->AnchoredPosition();
    if (!horizontal) anchored.x = now.x;
    if (!vertical) anchored.y = now.y;
    // An unchanged position raises no event, so calling this every frame stays quiet.
    if (anchored == now) return;
    c->SetAnchoredPosition(anchored);
    // Invoked after the position is set, because NormalizedPosition measures the moved content.
    onValueChanged.Invoke(NormalizedPosition());
}

void ScrollRect::SetContentPosition(Vector2 anchored) {
    Move(anchored);
}

Vector2 ScrollRect::NormalizedPosition() const {
    Rect cb = ContentBounds(), vb = ViewBounds();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float cs = Axis(cb.Size(), axis), vs = Axis(vb.Size(), axis);
        float cmin = Axis(cb.Min(), axis), vmin = Axis(vb.Min(), axis);
        // Content of 300 starting at -50 in a view of 100 starting at 0 gives 50 / 200 = 0.25. The
        // result is not clamped, so an overstretched view reports values outside 0 to 1.
        Axis(out, axis) = cs <= vs ? (vmin > cmin ? 1.0f : 0.0f) : (vmin - cmin) / (cs - vs);
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Rect cb = ContentBounds(), vb = ViewBounds();
    Vector2 target = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float cs = Axis(cb.Size(), axis), vs = Axis(vb.Size(), axis);
        // Content that fits has no scroll range, so its axis stays where it is.
        if (cs <= vs) continue;
        // For 0.25 with content 300 and view 100 from 0, the minimum belongs at -50; content now
        // at -80 is moved by 30.
        float desiredMin = Axis(vb.Min(), axis) - Axis(p, axis) * (cs - vs);
        Axis(target, axis) += desiredMin - Axis(cb.Min(), axis);
    }
    Move(target);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, NormalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({NormalizedPosition().x, y});
}

void ScrollRect::BeginDrag() {
    if (!IsActiveAndEnabled() || !content) return;
    dragging_ = true;
    // Grabbing gliding content stops it at once.
    velocity_ = {};
    dragStartContent_ = ContentPosition();
    dragTravel_ = {};
    // Makes the first velocity sample of the drag start from here and not from an older frame.
    previousContent_ = dragStartContent_;
}

void ScrollRect::DragBy(Vector2 screenDelta) {
    if (!dragging_ || !content) return;
    // Converts pixels to view units: at scale 2, 10 pixels become 5 units. A zero scale skips the
    // division.
    Vector3 scale = View() ? View()->transform->LossyScale() : Vector3::one();
    dragTravel_ += Vector2{scale.x != 0 ? screenDelta.x / scale.x : screenDelta.x,
                           scale.y != 0 ? screenDelta.y / scale.y : screenDelta.y};
    // Built from the start plus total travel, not from the current position, so the rubber
    // resistance is not applied again to an already resisted position.
    Vector2 position = dragStartContent_ + dragTravel_;
    if (!horizontal) position.x = ContentPosition().x;
    if (!vertical) position.y = ContentPosition().y;
    Vector2 offset = OutOfBounds(position - ContentPosition());
    // Puts the content exactly on the edge, where a clamped view stops; an elastic one is then let
    // out again by the resisted distance.
    if (movementType != MovementType::Unrestricted) position += offset;
    if (movementType == MovementType::Elastic) {
        Vector2 viewSize = ViewBounds().Size();
        for (int axis = 0; axis < 2; ++axis)
            if (Axis(offset, axis) != 0)
                Axis(position, axis) -= RubberDelta(Axis(offset, axis), Axis(viewSize, axis));
    }
    Move(position);
}

void ScrollRect::EndDrag() {
    // Keeps velocity_, which LateUpdate uses for the glide.
    dragging_ = false;
}

void ScrollRect::OnBeginDrag(const PointerEventData& /*data*/) {
    BeginDrag();
}
void ScrollRect::OnDrag(const PointerEventData& data) {
    DragBy(data.delta);
}
void ScrollRect::OnEndDrag(const PointerEventData& /*data*/) {
    EndDrag();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    const float dt = Time::unscaledDeltaTime;
    if (!content || dt <= 0) return;
    // A view scaled to nothing (a panel shrunk shut but still active) has no
    // bounds to hold the content in: measuring them would find it always out.
    if (RectTransform* v = View()) {
        const Vector3 scale = v->transform->LossyScale();
        if (scale.x == 0.0f || scale.y == 0.0f) return;
    }
    Vector2 offset = OutOfBounds({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // A reference into velocity_, so zeroing it here ends the motion for later frames too.
            float& v = Axis(velocity_, axis);
            if (axis == 0 ? !horizontal : !vertical) {
                v = 0;
                continue;
            }
            const float out = Axis(offset, axis);
            if (movementType == MovementType::Elastic && out != 0 && std::fabs(out) < 1e-3f) {
                // Close enough: settle instead of creeping toward the edge forever.
                Axis(position, axis) += out;
                v = 0;
            } else if (movementType == MovementType::Elastic && out != 0) {
                float p = Axis(position, axis);
                Axis(position, axis) = Mathf::SmoothDamp(p, p + out, v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising to dt makes the slowdown independent of frame rate: two half-second
                // steps keep about 0.367 each, together 0.135.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position += OutOfBounds(position - ContentPosition());
        Move(position);
    }
    if (dragging_ && inertia) {
        Vector2 frameVelocity = (ContentPosition() - previousContent_) / dt;
        // Blends so that one uneven frame does not decide the release speed. At dt 0.02 the weight
        // is 0.2, so a 500 unit sample lifts a velocity of 0 to 100, and holding still lets it
        // fade.
        velocity_ = Vector2::Lerp(velocity_, frameVelocity, dt * 10);
    }
    previousContent_ = ContentPosition();
}

}  // namespace engine
