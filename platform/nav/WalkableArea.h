#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace engine {

// A piece of the walkable floor, while enabled on an active object: a
// rectangle of size.x by size.z around `center`, or, when `outline` is set,
// that polygon (local points; x and z used, any winding, not self-crossing).
// Both are in the object's local space, so the area moves, turns and scales
// with it. Overlapping areas join. The outline is where an agent's centre
// may go: draw it that far inside the walls it stands for.
class WalkableArea final : public Component {
public:
    Vector3 center;
    Vector3 size{10.0f, 0.0f, 10.0f};
    std::vector<Vector3> outline;

    // The polygon in world space (x, y, z of each corner).
    std::vector<Vector3> WorldOutline() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
