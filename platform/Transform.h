#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"

namespace engine {

class GameObject;

// Placement of a game object: local position, rotation and scale relative to
// an optional parent, and the ordered list of children. World position,
// rotation and scale are derived from the parent chain when first asked after
// a change and kept until the next change here or above, so scenery that
// stands still costs nothing to ask again. The world position is kept apart:
// a turn or a new scale of the object itself leaves it as it is, and asking
// for it derives nothing else.
class Transform final : public Object {
public:
    GameObject* const gameObject;

    explicit Transform(GameObject* owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vector3 Position() const {
        if (positionStale_) ComputePosition();
        return worldPosition_;
    }
    void SetPosition(Vector3 world);
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 local) {
        Assign(localPosition_, local, &Transform::MarkWorldChanged);
    }

    Quaternion Rotation() const {
        RefreshWorld();
        return worldRotation_;
    }
    void SetRotation(Quaternion world);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion local) {
        Assign(localRotation_, local.Normalized(), &Transform::MarkOwnTurnOrScaleChanged);
    }
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(EulerOf(e)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(EulerOf(e)); }

    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { Assign(localScale_, s, &Transform::MarkOwnTurnOrScaleChanged); }
    // World scale, ignoring the skew a rotated non-uniform parent would add.
    Vector3 LossyScale() const {
        RefreshWorld();
        return worldScale_;
    }

    Vector3 Forward() const { return Rotation() * Vector3::forward(); }
    Vector3 Right() const { return Rotation() * Vector3::right(); }
    Vector3 Up() const { return Rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

    Transform* Parent() const { return parent_; }
    // Keeps the world placement when asked (the default), else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    bool IsChildOf(const Transform* ancestor) const;

    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

    // Changes whenever the world placement may have changed (its own or an
    // ancestor's), and never otherwise: lets a reader keep what it derived.
    uint64_t WorldStamp() const {
        RefreshWorld();
        return worldStamp_;
    }

private:
    friend class GameObject;
    friend class Engine;

    // This transform's and its descendants' world values are stale. A stale
    // transform's descendants are all stale, so the walk stops at one.
    void MarkWorldChanged();
    // Only this transform's own rotation or scale changed: its world position
    // depends on its local position and the ancestors alone, so it is kept,
    // while the descendants are stale as after any change.
    void MarkOwnTurnOrScaleChanged();
    // Writing the very bits a local value holds leaves every derived world
    // value as it is, so the subtree keeps them (and its stamps): game code
    // and tweens often write back what is already there, and a moving parent
    // would otherwise mark a whole subtree again.
    template <class V>
    void Assign(V& field, const V& value, void (Transform::*mark)()) {
        if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
        field = value;
        (this->*mark)();
    }
    void RefreshWorld() const {
        if (worldStale_) ComputeWorld();
    }
    void ComputeWorld() const;
    // The world position alone: it needs no rotation or scale of this
    // transform or any above, which stay stale until asked.
    void ComputePosition() const;
    // Quaternion::Euler(e), remembered for the last angles asked: game code
    // sets the same angles frame after frame.
    Quaternion EulerOf(Vector3 e);

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

    // Stale world rotation and scale; stale position too when
    // `positionStale_` (which implies `worldStale_`).
    mutable bool worldStale_ = true;
    mutable bool positionStale_ = true;
    // A child derived its position while this rotation was stale, so the
    // next change here must reach the children even though it is stale.
    mutable bool childPositionAsked_ = false;
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
    uint64_t worldStamp_ = 0;

    // The last SetRotation: its argument, the parent's world stamp then (0:
    // no parent) and the local rotation it gave. While all three still hold
    // the same call would write the same bits again, so it is skipped.
    bool rotationKnown_ = false;
    Quaternion rotationAsked_, rotationGiven_;
    uint64_t rotationParentStamp_ = 0;
    // The last angles EulerOf turned into a rotation, compared bit for bit.
    bool eulerKnown_ = false;
    Vector3 eulerAsked_;
    Quaternion eulerGiven_;
};

}  // namespace engine
