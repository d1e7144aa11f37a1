#pragma once

#include <array>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/render/Rect.h"

namespace engine {

class Camera;

// The rectangle of a UI element, beside its object's Transform. Anchors are
// fractions of the parent rectangle; the pivot is a fraction of this one.
// Sizes and positions are in canvas units (pixels divided by the canvas's
// scale factor).
//
// The Transform stays the one source of the element's placement: the anchored
// position is read from and written to its local position, so tweens,
// SetPosition and sibling order all act on the same state. Changing a size,
// anchor or pivot keeps the anchored positions of this element and of every
// element below it, as a designer expects when a panel is resized.
//
// A RectTransform whose parent object has none is laid out against an empty
// parent rectangle at its parent's origin (a canvas root is placed by its
// Canvas).
class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    Vector2 Pivot() const { return pivot_; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    Vector2 AnchoredPosition() const;

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    // Reads the anchored position, passes it to `change` and sets what that
    // returns, walking the parents' rects once for both ends: the caller
    // promises that `change` leaves this element's anchors and its parents'
    // rects as they are. The same arithmetic as a read and a set.
    template <class F>
    void ChangeAnchoredPosition(F&& change) {
        const Vector2 reference = AnchorReference();
        PlaceAgainst(reference, change(AnchoredAgainst(reference)));
    }
    // Sets the rectangle's size along one axis, whatever the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle's size in its own units.
    Vector2 Size() const;
    // The rectangle in its own local space (the pivot at the origin).
    Rect GetRect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Corners on the screen, in pixels; through `camera` for world-space
    // canvases (Camera::main() when null), directly for screen-space ones.
    std::array<Vector2, 4> GetScreenCorners(const Camera* camera = nullptr) const;
    bool ContainsScreenPoint(Vector2 screen, const Camera* camera = nullptr) const;
    // The screen point in this rectangle's local space; false when it cannot be
    // mapped (a world-space plane seen edge-on).
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local,
                                 const Camera* camera = nullptr) const;

    // The RectTransform of the parent object, or null.
    RectTransform* ParentRect() const;

private:
    Vector2 AnchorReference() const;
    // Applies a change while keeping the anchored positions below it.
    template <class F>
    void Reshape(F&& change);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};

    // The anchored position's two ends, against an anchor reference worked
    // out once.
    Vector2 AnchoredAgainst(Vector2 reference) const {
        const Vector3 local = transform->LocalPosition();
        return Vector2{local.x, local.y} - reference;
    }
    void PlaceAgainst(Vector2 reference, Vector2 anchored) {
        const Vector2 p = reference + anchored;
        transform->SetLocalPosition({p.x, p.y, transform->LocalPosition().z});
    }

    // The parent's RectTransform as last found, with the parent transform it
    // was found under: layouts read it at every level of every size, and it
    // stays the first of its object's while that object keeps it. A copy
    // starts without it, since it sits elsewhere.
    struct ParentSeen {
        const Transform* parent = nullptr;
        RectTransform* rect = nullptr;
        ObjectId rectId;

        ParentSeen() = default;
        ParentSeen(const ParentSeen&) {}
        ParentSeen& operator=(const ParentSeen&) { return *this; }
    };
    mutable ParentSeen parentSeen_;
};

// The RectTransform of `object`, added when missing.
RectTransform* EnsureRectTransform(GameObject* object);

}  // namespace engine
