/*
 * Converts points between world, viewport and screen space, builds rays for picking, and tracks
 * each engine's enabled cameras. The conversions rest on WorldToViewportPoint and its inverse
 * ViewportToWorldPoint, where (0.5, 0.5) is the middle of the view and z is the depth in the
 * camera's own space; the screen versions only scale x and y by the screen size. The camera list
 * is kept in enabling order, which Camera::main uses to settle ties, and following cameras are
 * moved in LateUpdate.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Screen.h"

namespace engine {
namespace {

// Keeps the enabled cameras in enable order and moves the following ones
// after the frame's late updates, when their targets have moved.
struct CameraSystem : System {
    std::vector<Ref<Camera>> enabled;

    void Prune() {
        std::erase_if(enabled, [](const Ref<Camera>& c) { return !c || !c->IsActiveAndEnabled(); });
    }
    void LateUpdate() override {
        Prune();
        for (auto& ref : enabled)
            if (Camera* c = ref.Get()) c->SnapToFollowTarget();
    }
};

// Asked for by every Camera::main, many times a frame: the inline lookup
// serves all but the first call, which makes the system.
CameraSystem* Cameras() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    if (auto* s = e->FindSystem<CameraSystem>()) return s;
    return &e->GetSystem<CameraSystem>();
}

// A point exactly on the camera plane has no projection; nudge it forward.
float SafeDepth(float z) {
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) >= kMin) return z;
    // The sign is kept, so a point just behind the camera is still projected as one behind it.
    return z < 0 ? -kMin : kMin;
}

}  // namespace

Camera* Camera::main() {
    CameraSystem* s = Cameras();
    if (!s) return nullptr;
    Camera* best = nullptr;
    for (auto& ref : s->enabled) {
        Camera* c = ref.Get();
        // The list is pruned only in LateUpdate, so an entry may have died or gone inactive since.
        if (!c || !c->IsActiveAndEnabled()) continue;
        // Among equal priorities the camera enabled last wins: priorities 0, 1, 1 pick the third.
        if (!best || c->priority >= best->priority) best = c;
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (CameraSystem* s = Cameras()) {
        for (auto& ref : s->enabled)
            if (Camera* c = ref.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    }
    return out;
}

void Camera::OnEnable() {
    auto& s = Engine::Current().GetSystem<CameraSystem>();
    // Enabling again moves the camera to the end of the list, and so ahead in ties.
    std::erase_if(s.enabled, [this](const Ref<Camera>& c) { return c.Get() == this; });
    s.enabled.emplace_back(this);
    // Placed at once, so conversions made before the next LateUpdate already use the followed
    // position.
    SnapToFollowTarget();
}

void Camera::OnDisable() {
    if (CameraSystem* s = Cameras())
        std::erase_if(s->enabled, [this](const Ref<Camera>& c) { return c.Get() == this; });
}

void Camera::SnapToFollowTarget() {
    // The offset is added along the world axes, whatever way the target or camera is turned.
    if (Transform* target = follow.Get()) transform->SetPosition(target->Position() + followOffset);
}

float Camera::aspect() const {
    return Screen::aspect();
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = transform->Rotation().Inverse() * (world - transform->Position());
    float halfHeight, halfWidth;
    if (orthographic) {
        halfHeight = orthographicSize;
        halfWidth = orthographicSize * aspect();
        return {0.5f + local.x / (2 * halfWidth), 0.5f + local.y / (2 * halfHeight), local.z};
    }
    float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    // The visible extent grows with depth: at a 60 degree field of view and depth 10 the half
    // height is about 5.77, so a local y of 5.77 lands on 1, the top edge. Behind the camera the
    // extents turn negative and x and y come out mirrored, so callers need to check the sign of z.
    float z = SafeDepth(local.z);
    halfHeight = z * tanHalf;
    halfWidth = halfHeight * aspect();
    return {0.5f + local.x / (2 * halfWidth), 0.5f + local.y / (2 * halfHeight), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    float depth = viewport.z;
    // In perspective a depth of 0 makes both extents 0, and every viewport point maps to the
    // camera's position.
    float halfHeight =
        orthographic ? orthographicSize : depth * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    float halfWidth = halfHeight * aspect();
    Vector3 local{(viewport.x - 0.5f) * 2 * halfWidth, (viewport.y - 0.5f) * 2 * halfHeight, depth};
    return transform->Position() + transform->Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * float(Screen::width()), v.y * float(Screen::height()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(
        {screen.x / float(Screen::width()), screen.y / float(Screen::height()), screen.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // The screen z is dropped, because the ray starts on the near plane.
    return ViewportPointToRay(
        {screen.x / float(Screen::width()), screen.y / float(Screen::height()), 0});
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    // Orthographic rays run parallel and differ only in origin.
    if (orthographic) return Ray(origin, transform->Forward());
    // Perspective rays fan out from the camera through the near-plane point, which needs a nonzero
    // nearClipPlane: at 0 the two points coincide and no direction is left.
    return Ray(origin, origin - transform->Position());
}

}  // namespace engine
