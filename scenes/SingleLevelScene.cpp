/*
 * Describes the single level by its style, layout name and three lands, then hands it to the
 * shared gameplay scene builder.
 */
#include "scenes/GameplayScene.h"
#include "scenes/SceneBuilders.h"

namespace scenes {

void BuildSingleLevelScene(const SceneOptions& options) {
    GameplaySceneDesc desc;
    desc.style = LevelStyle::singleLevel;
    desc.layoutName = "SingleLevel";
    desc.lands = {LandType::BurgerLand, LandType::BBQLand, LandType::WineLand};
    BuildGameplayScene(options, desc);
}

}  // namespace scenes
