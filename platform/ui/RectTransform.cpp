/*
 * Computes UI layout from anchors, pivot and size delta, and maps rectangles to the screen and
 * back. Size and AnchorReference climb the parent rectangles through ParentRect, which remembers
 * its last find. Anchored positions are not stored: they are the Transform's local position minus
 * the anchor reference, so setters that can move a reference go through Reshape, which puts the
 * positions back. The screen functions treat world x and y as pixels unless the outermost canvas
 * is in world space, where a camera does the mapping.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace engine {
namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

void CollectRects(Transform* t, std::vector<std::pair<RectTransform*, Vector2>>& out) {
    for (Transform* child : t->Children()) {
        if (auto* rt = child->gameObject->GetComponent<RectTransform>())
            out.emplace_back(rt, rt->AnchoredPosition());
        // Goes on below objects without a rectangle too, since rectangles may sit deeper.
        CollectRects(child, out);
    }
}

// The outermost canvas decides how the element reaches the screen.
const Canvas* RootCanvas(const GameObject* object) {
    const Canvas* root = nullptr;
    // No break at the first canvas: the last one met is the outermost.
    for (const Transform* t = object->transform; t; t = t->Parent())
        if (const Canvas* c = t->gameObject->GetComponent<Canvas>()) root = c;
    return root;
}

const Camera* ViewCamera(const GameObject* object, const Camera* given) {
    if (given) return given;
    if (const Canvas* c = RootCanvas(object); c && c->worldCamera) return c->worldCamera.Get();
    return Camera::main();
}

bool IsWorldSpace(const GameObject* object) {
    const Canvas* c = RootCanvas(object);
    return c && c->RenderMode() == Canvas::Mode::WorldSpace;
}

}  // namespace

RectTransform* EnsureRectTransform(GameObject* object) {
    if (auto* rt = object->GetComponent<RectTransform>()) return rt;
    return object->AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    Transform* p = transform->Parent();
    if (!p) return nullptr;
    // Components only join at the end of their object's list, so while the
    // one found stays alive and wanted, no other can come before it.
    ParentSeen& seen = parentSeen_;
    // The id is tested before the pointer is followed, as the rectangle may be gone. A failed
    // lookup is not reused: seen.rect is then null, so a rectangle added later is found.
    if (p == seen.parent && seen.rect && Object::IsAlive(seen.rectId) &&
        !seen.rect->IsDestroyRequested())
        return seen.rect;
    RectTransform* found = p->gameObject->GetComponent<RectTransform>();
    seen.parent = p;
    seen.rect = found;
    seen.rectId = found ? found->Id() : ObjectId{};
    return found;
}

Vector2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->Size() : Vector2{};
    // Anchors 0 and 1 in a parent 800 wide with a delta of -20 give 780; with equal anchors the
    // size is the delta alone.
    return {(anchorMax_.x - anchorMin_.x) * parentSize.x + sizeDelta_.x,
            (anchorMax_.y - anchorMin_.y) * parentSize.y + sizeDelta_.y};
}

Rect RectTransform::GetRect() const {
    Vector2 size = Size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* parent = ParentRect();
    if (!parent) return {};
    Rect pr = parent->GetRect();
    Vector2 anchorMinPoint{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
    Vector2 anchorMaxPoint{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
    // The pivot picks the point between the anchors: in a parent 200 wide with its pivot at 0.5,
    // anchors 0 and 1 lie at -100 and 100, and a pivot of 0.25 here gives -50.
    return Lerp2(anchorMinPoint, anchorMaxPoint, pivot_);
}

Vector2 RectTransform::AnchoredPosition() const {
    return AnchoredAgainst(AnchorReference());
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    PlaceAgainst(AnchorReference(), v);
}

template <class F>
void RectTransform::Reshape(F&& change) {
    // Positions must be read before the change, as they depend on the old references. A child
    // anchored to the right edge of a parent 100 wide, pivot 0.5, at local x 40 has reference 50
    // and position -10; when the parent grows to 200 the reference is 100 and the child moves to
    // 90.
    std::vector<std::pair<RectTransform*, Vector2>> kept{{this, AnchoredPosition()}};
    CollectRects(transform, kept);
    change();
    for (auto& [rt, anchored] : kept) rt->SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Reshape([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Reshape([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Reshape([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vector2 v) {
    Reshape([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vector2 v) {
    // Spares the walk over the subtree when nothing changes.
    if (v == sizeDelta_) return;
    Reshape([&] { sizeDelta_ = v; });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* parent = ParentRect();
    Vector2 parentSize = parent ? parent->Size() : Vector2{};
    // Size solved for the delta: 300 wanted with anchors 0 and 1 in a parent 800 wide gives -500,
    // and Size then returns 800 - 500.
    Vector2 d = sizeDelta_;
    if (axis == Axis::Horizontal)
        d.x = size - (anchorMax_.x - anchorMin_.x) * parentSize.x;
    else
        d.y = size - (anchorMax_.y - anchorMin_.y) * parentSize.y;
    SetSizeDelta(d);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    Rect r = GetRect();
    return {transform->TransformPoint({r.x, r.y, 0}),
            transform->TransformPoint({r.x, r.y + r.height, 0}),
            transform->TransformPoint({r.x + r.width, r.y + r.height, 0}),
            transform->TransformPoint({r.x + r.width, r.y, 0})};
}

std::array<Vector2, 4> RectTransform::GetScreenCorners(const Camera* camera) const {
    auto world = GetWorldCorners();
    std::array<Vector2, 4> out;
    const Camera* cam = IsWorldSpace(gameObject) ? ViewCamera(gameObject, camera) : nullptr;
    for (std::size_t i = 0; i < 4; ++i) {
        if (cam) {
            Vector3 s = cam->WorldToScreenPoint(world[i]);
            out[i] = {s.x, s.y};
        } else {
            out[i] = {world[i].x, world[i].y};
        }
    }
    return out;
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local,
                                            const Camera* camera) const {
    // Outside a world-space canvas, world x and y are pixels, so the ray runs straight along z
    // through the point.
    Ray ray({screen.x, screen.y, -1.0f}, Vector3::forward());
    if (IsWorldSpace(gameObject)) {
        const Camera* cam = ViewCamera(gameObject, camera);
        if (!cam) return false;
        ray = cam->ScreenPointToRay(screen);
    }
    // Intersect the ray with the plane of the rectangle.
    Vector3 normal = transform->Forward();
    float denom = Vector3::Dot(normal, ray.direction);
    // A ray parallel to the plane has no single hit, and the division below would be by nearly
    // zero.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(transform->Position() - ray.origin, normal) / denom;
    Vector3 hit = ray.GetPoint(t);
    Vector3 p = transform->InverseTransformPoint(hit);
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen, const Camera* camera) const {
    // A rectangle shrunk to nothing (a panel scaled away but left active)
    // covers no point; its inverse mapping would put every point at its origin.
    const Vector3 scale = transform->LossyScale();
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    Vector2 local;
    return ScreenPointToLocalPoint(screen, local, camera) && GetRect().Contains(local);
}

}  // namespace engine
