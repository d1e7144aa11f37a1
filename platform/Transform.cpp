/*
 * Holds a node's placement relative to its parent and derives the world placement from it on
 * demand, caching the result. A change marks the node and its descendants stale; the next read
 * recomputes through the parents. Position has its own stale flag, so it can be refreshed while
 * rotation and scale stay stale. World setters convert into the parent's space and store local
 * values, so the local values are the source and the world ones merely derived.
 */
#include "platform/Transform.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/SameBits.h"

namespace engine {

namespace {
// One counter for every transform, so a stamp names both a transform and one state of it. The
// first stamp is 1, which leaves 0 to mean no parent in SetRotation.
uint64_t lastWorldStamp = 0;
}  // namespace

Transform::Transform(GameObject* owner) : gameObject(owner), worldStamp_(++lastWorldStamp) {}

// A position is derived only after the parent's (see ComputePosition), and a
// rotation only after the parent's whole placement, so a stale position here
// means stale positions and rotations everywhere below.
void Transform::MarkWorldChanged() {
    if (positionStale_) return;
    positionStale_ = true;
    MarkOwnTurnOrScaleChanged();
}

// For a change that leaves this node's own position valid but moves its children. When the node is
// stale already, the children need marking again only if one of them has refreshed its position
// since.
void Transform::MarkOwnTurnOrScaleChanged() {
    if (!worldStale_) {
        worldStale_ = true;
        worldStamp_ = ++lastWorldStamp;
    } else if (!childPositionAsked_) {
        return;  // every child is stale already
    }
    childPositionAsked_ = false;
    for (Transform* child : children_) child->MarkWorldChanged();
}

// The same arithmetic, in the same order, as walking the parent chain on
// every call would do, so caching changes no result.
void Transform::ComputeWorld() const {
    if (parent_) {
        parent_->RefreshWorld();
        // Skipped when ComputePosition has already derived it.
        if (positionStale_) worldPosition_ = parent_->TransformPoint(localPosition_);
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
    positionStale_ = false;
}

// Refreshes the position alone; worldStale_ stays as it was. The flag set on the parent tells its
// next change that a child below holds a fresh position, even though the parent itself may be
// stale.
void Transform::ComputePosition() const {
    if (parent_) {
        // Kept fresh above so that a change there reaches this one.
        if (parent_->positionStale_) parent_->ComputePosition();
        parent_->childPositionAsked_ = true;
        worldPosition_ = parent_->TransformPoint(localPosition_);
    } else {
        worldPosition_ = localPosition_;
    }
    positionStale_ = false;
}

void Transform::SetPosition(Vector3 world) {
    Assign(localPosition_, parent_ ? parent_->InverseTransformPoint(world) : world,
           &Transform::MarkWorldChanged);
}

void Transform::SetRotation(Quaternion world) {
    const Quaternion asked = world;
    const uint64_t parentStamp = parent_ ? parent_->WorldStamp() : 0;
    // Asking again for the same rotation is skipped only if the parent has not changed and the
    // local rotation is still the one stored last time; a local turn in between fails the last
    // test.
    if (rotationKnown_ && parentStamp == rotationParentStamp_ && SameBits(asked, rotationAsked_) &&
        SameBits(localRotation_, rotationGiven_))
        return;
    world = world.Normalized();
    // With the parent turned 90 degrees about an axis, asking for 120 about the same axis stores
    // 30.
    Assign(localRotation_, parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world,
           &Transform::MarkOwnTurnOrScaleChanged);
    rotationKnown_ = true;
    rotationAsked_ = asked;
    rotationGiven_ = localRotation_;
    rotationParentStamp_ = parentStamp;
}

// Remembers one conversion, the latest, and repeats it for identical angles.
Quaternion Transform::EulerOf(Vector3 e) {
    if (!eulerKnown_ || !SameBits(e, eulerAsked_)) {
        eulerGiven_ = Quaternion::Euler(e);
        eulerAsked_ = e;
        eulerKnown_ = true;
    }
    return eulerGiven_;
}

// Scales, turns, then shifts at each level up to the root. With scale 2, position (5, 0, 0), no
// turn and no parent, (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

// Undoes TransformPoint from the root down: 7 less 5 is 2, divided by 2 is 1. An axis of zero
// scale cannot be undone and gives 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation_.Inverse() * (p - localPosition_);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
    // Game code turns by the same angles every frame of a steady frame rate.
    Quaternion q = EulerOf(eulerDegrees);
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(q * Rotation());
    else
        SetLocalRotation(localRotation_ * q);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    Vector3 dir = worldTarget - Position();
    // A target within 0.00001 units gives no usable direction, so the rotation stays.
    if (dir.SqrMagnitude() < 1e-10f) return;
    SetRotation(Quaternion::LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // Read before relinking, while they still follow from the old parent.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    MarkWorldChanged();
    // Otherwise the local values are kept and the object moves to wherever they put it under the
    // new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::one();
        // World scale 6 under a parent of scale 2 becomes 3; under a parent of scale 0 it stays 6.
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
        // localScale_ was written directly, so the marking is done by hand.
        MarkWorldChanged();
    }
    gameObject->OnParentChanged();
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as its own child here; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

// The index counts places after this one is taken out: in A, B, C, moving A to 5 clamps to 2 and
// gives B, C, A.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    std::erase(list, this);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject->name != head) continue;
        if (slash == std::string_view::npos) return child;
        // If the rest of the path is not below this child, a later sibling of the same name is
        // tried.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Transform::DetachChildren() {
    // A copy, because SetParent erases from children_.
    auto copy = children_;
    for (Transform* child : copy) child->SetParent(nullptr, true);
}

}  // namespace engine
