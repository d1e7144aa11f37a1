/*
 * Forwards the static calls to the current engine's NavMeshSystem, which holds the region and the
 * radius, so nothing is kept here between calls.
 */
#include "platform/nav/NavMesh.h"

#include "platform/Engine.h"
#include "platform/nav/NavMeshSystem.h"

namespace engine {
namespace {

NavMeshSystem& Navigation() {
    return Engine::Current().GetSystem<NavMeshSystem>();
}

}  // namespace

bool NavMesh::SamplePosition(Vector3 point, float maxDistance, NavMeshHit* hit) {
    return Navigation().SamplePosition(point, maxDistance, hit);
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, NavMeshPath* path) {
    // Planned into a local because Plan writes through its corners pointer unchecked; a null
    // `path` still gets the true or false answer.
    NavMeshPath result;
    result.status = Navigation().Plan(from, to, &result.corners);
    const bool found = result.status != NavMeshPathStatus::PathInvalid;
    if (path) *path = std::move(result);
    return found;
}

void NavMesh::Bake() {
    Navigation().Bake();
}

float NavMesh::AgentRadius() {
    return Navigation().AgentRadius();
}
void NavMesh::SetAgentRadius(float radius) {
    Navigation().SetAgentRadius(radius);
}

}  // namespace engine
