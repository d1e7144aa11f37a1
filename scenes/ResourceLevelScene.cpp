/*
 * Describes the resource-based level by its layout name and three lands, then has the shared
 * gameplay scene builder make it.
 */
#include "scenes/GameplayScene.h"
#include "scenes/SceneBuilders.h"

namespace scenes {

void BuildResourceLevelScene(const SceneOptions& options) {
    GameplaySceneDesc desc;
    desc.style = LevelStyle::resourceBased;
    desc.layoutName = "ResourceLevel";
    desc.lands = {LandType::BurgerLand, LandType::BBQLand, LandType::WineLand};
    BuildGameplayScene(options, desc);
}

}  // namespace scenes
