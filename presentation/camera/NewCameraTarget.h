#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/Ref.h"

// A named camera of the scene; switching its object on takes over the view.
struct NewCameraTarget {
    std::string targetName;
    // May be absent; an absent camera is skipped.
    engine::Ref<engine::GameObject> camera;
    // Seconds a tutorial shot lasts.
    float waitTime = 2.0f;
};
