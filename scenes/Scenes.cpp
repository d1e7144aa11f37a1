/*
 * Fills the scene manager's registry with one builder per scene, each under a fixed build index
 * and a name. Nothing is built here: each builder runs when its scene is loaded, with a shared
 * copy of the options taken at registration.
 */
#include "scenes/Scenes.h"

#include <memory>

#include "platform/SceneManager.h"
#include "scenes/SceneBuilders.h"

namespace scenes {

void RegisterScenes(const SceneOptions& options) {
    using engine::Scene;
    using engine::SceneManager;
    // Builders run at every load, long after this call returns.
    auto shared = std::make_shared<const SceneOptions>(options);
    // Empties the registry first, so a repeated call replaces the earlier builders.
    SceneManager::ClearRegistry();
    SceneManager::Register(0, "SdkFirstScene",
                           [shared](const Scene&) { BuildSdkFirstScene(*shared); });
    SceneManager::Register(1, "Boot", [shared](const Scene&) { BuildBootScene(*shared); });
    SceneManager::Register(2, "SingleLevel",
                           [shared](const Scene&) { BuildSingleLevelScene(*shared); });
    SceneManager::Register(3, "ResourceLevel",
                           [shared](const Scene&) { BuildResourceLevelScene(*shared); });
    // `level` is captured by value, so each builder keeps its own number after the loop ends.
    // Level 1 becomes index 4, "LandLevel1", and level 2 becomes index 5.
    for (int level = 1; level <= LandLevelCount; ++level)
        SceneManager::Register(
            3 + level, "LandLevel" + std::to_string(level),
            [shared, level](const Scene&) { BuildLandLevelScene(*shared, level); });
}

}  // namespace scenes
