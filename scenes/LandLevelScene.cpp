#include "scenes/GameplayScene.h"
#include "scenes/SceneBuilders.h"

namespace scenes {

void BuildLandLevelScene(const SceneOptions& options, int level) {
    GameplaySceneDesc desc;
    desc.style = LevelStyle::landBasedLevels;
    desc.layoutName = "LandLevel" + std::to_string(level);
    // A land-based level names the land it starts in; the map travels
    // between the lands its layout holds.
    desc.lands = {LandType::BurgerLand, LandType::BBQLand, LandType::WineLand};
    desc.startLand = LandType::BurgerLand;
    BuildGameplayScene(options, desc);
}

}  // namespace scenes
