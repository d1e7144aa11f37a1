#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Transform.h"

// The follow camera's offset changes near walls and pay tiles. Only its
// events exist so far; the camera's answer comes with the camera component.
class CameraOffsetChange : public engine::Component {
public:
    // A node near the player (may be null) and whether to look down from above.
    // Process-wide: tests Clear() them.
    static inline engine::Event<engine::Transform*, bool> onCollideWithWall;
    static inline engine::Event<> onCameraOffsetToNormal;
};
