#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

// A box (local space, like a box collider's) that agents walk around while
// it is enabled on an active object. Its footprint on the ground plane is
// cut out of the walkable area, grown by the agent radius.
class NavMeshObstacle final : public Component {
public:
    Vector3 center;
    Vector3 size{1.0f, 1.0f, 1.0f};

    // The eight corners of the box in world space.
    std::vector<Vector3> WorldCorners() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
