#pragma once

#include <limits>
#include <vector>

#include "platform/Math.h"

namespace engine {

struct NavMeshHit {
    // The walkable point found, at its area's height.
    Vector3 position;
    // From the sampled point to `position`.
    float distance = std::numeric_limits<float>::infinity();
    bool hit = false;
};

enum class NavMeshPathStatus {
    PathComplete,  // reaches the destination
    PathPartial,   // the destination is cut off; ends as near to it as can be reached
    PathInvalid,   // nothing walkable
};

struct NavMeshPath {
    // From the start to the end, on the walkable area; empty when invalid.
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

// The walkable area of the running engine's scene: the union of the enabled
// WalkableArea outlines minus the footprints of the enabled NavMeshObstacle
// boxes, each grown by the agent radius so an agent's centre stays that far
// from them. It lives on the ground plane: each area is flat at its own
// height, and obstacles block whatever their height.
//
// It is rebuilt lazily: the first query or agent step after an area or
// obstacle appears, disappears, moves or is resized rebuilds it, and agents
// that were walking plan again around the new shape.
class NavMesh {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest walkable point within maxDistance of `point` (measured in
    // the ground plane); false and `hit->hit` false when there is none.
    static bool SamplePosition(Vector3 point, float maxDistance, NavMeshHit* hit);
    // The shortest path between the walkable points nearest `from` and `to`.
    // True for a complete or partial path.
    static bool CalculatePath(Vector3 from, Vector3 to, NavMeshPath* path);
    // Rebuilds now, rather than at the next use.
    static void Bake();

    // How far agents keep from obstacles (world units, 0.5 at first).
    static float AgentRadius();
    static void SetAgentRadius(float radius);
};

}  // namespace engine
