#pragma once

#include <memory>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/nav/NavMesh.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class WalkableArea;
namespace detail {
class NavWorld;
}

// The navigation state of one engine: the areas, obstacles and agents that
// are enabled, and the walkable region built from them. Each frame, after
// Update and the routines, it rebuilds the region if the scene changed and
// moves every agent in the order they were enabled, by Time::deltaTime (so
// the time scale applies). Game code uses NavMesh and NavMeshAgent.
class NavMeshSystem final : public System {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    void Update() override;

    void AddAgent(NavMeshAgent* agent);
    void RemoveAgent(NavMeshAgent* agent);
    // An agent given somewhere to go is stepped again; one standing idle
    // (no path, no plan to make) is passed over, as its step would do nothing.
    void WakeAgent(NavMeshAgent* agent);
    void AddArea(WalkableArea* area);
    void RemoveArea(WalkableArea* area);
    void AddObstacle(NavMeshObstacle* obstacle);
    void RemoveObstacle(NavMeshObstacle* obstacle);

    // The region as the scene stands now (rebuilt first when it changed).
    const detail::NavWorld& World();
    void Bake();

    float AgentRadius() const;
    void SetAgentRadius(float radius);

    bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit* hit);
    // A path between the walkable points nearest `from` and `to`, its
    // corners at their areas' heights.
    NavMeshPathStatus Plan(Vector3 from, Vector3 to, std::vector<Vector3>* corners);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
