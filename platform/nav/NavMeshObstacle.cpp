/*
 * Enters the box in the navigation system while enabled and derives its world corners.
 */
#include "platform/nav/NavMeshObstacle.h"

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshSystem.h"

namespace engine {

std::vector<Vector3> NavMeshObstacle::WorldCorners() const {
    std::vector<Vector3> out;
    out.reserve(8);
    const Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the x, y and z signs: i = 5 gives (h.x, -h.y, h.z).
        Vector3 local{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
        out.push_back(transform->TransformPoint(center + local));
    }
    return out;
}

void NavMeshObstacle::OnEnable() {
    Engine::Current().GetSystem<NavMeshSystem>().AddObstacle(this);
}

void NavMeshObstacle::OnDisable() {
    // With no system found, there is no list to leave.
    if (auto* system = Engine::Current().FindSystem<NavMeshSystem>()) system->RemoveObstacle(this);
}

}  // namespace engine
