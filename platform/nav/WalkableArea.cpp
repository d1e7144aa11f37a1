/*
 * Places a floor area in the world and tells the engine's NavMeshSystem about it. Enabling adds
 * the area, disabling removes it, and each WorldOutline call works the corners out afresh from the
 * transform.
 */
#include "platform/nav/WalkableArea.h"

#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshSystem.h"

namespace engine {

std::vector<Vector3> WalkableArea::WorldOutline() const {
    std::vector<Vector3> local = outline;
    if (local.empty()) {
        // With no outline, a size of 10 by 10 puts the corners 5 either side of center.
        const float hx = size.x * 0.5f, hz = size.z * 0.5f;
        local = {center + Vector3{-hx, 0, -hz}, center + Vector3{hx, 0, -hz},
                 center + Vector3{hx, 0, hz}, center + Vector3{-hx, 0, hz}};
    }
    std::vector<Vector3> world;
    world.reserve(local.size());
    for (Vector3 p : local) world.push_back(transform->TransformPoint(p));
    return world;
}

void WalkableArea::OnEnable() {
    Engine::Current().GetSystem<NavMeshSystem>().AddArea(this);
}

void WalkableArea::OnDisable() {
    if (auto* system = Engine::Current().FindSystem<NavMeshSystem>()) system->RemoveArea(this);
}

}  // namespace engine
