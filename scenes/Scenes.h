#pragma once

#include <optional>
#include <string>

namespace scenes {

struct SceneOptions {
    bool autoplay = false;               // the autopilot plays in gameplay scenes
    std::optional<std::string> backend;  // the publisher backend's root, when given
    // The IP-geolocation service's root, in place of the build setting.
    std::optional<std::string> geolocationUrl;
};

// Registers every scene builder by build index: 0 the SDK's first scene,
// 1 boot, 2 the single level, 3 the resource-based level, 4 and on the
// land-based levels.
void RegisterScenes(const SceneOptions& options);

}  // namespace scenes
