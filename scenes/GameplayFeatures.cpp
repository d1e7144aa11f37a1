/*
 * Holds the ordered table of builder functions that BuildGameplayScene walks once its common
 * objects exist. Position in the table is the order of execution, so a builder may rely on what an
 * earlier one has put into the scene. A new builder needs both its header included here and its
 * entry in the table.
 */
#include "scenes/AdsFeature.h"
#include "scenes/ArrowBoardFeature.h"
#include "scenes/AudioFeature.h"
#include "scenes/CarryingFeature.h"
#include "scenes/DecorationFeature.h"
#include "scenes/DevToolsFeature.h"
#include "scenes/GameplayScene.h"
#include "scenes/GrowthFeature.h"
#include "scenes/HiringFeature.h"
#include "scenes/KioskFeature.h"
#include "scenes/KitchenFeature.h"
#include "scenes/LandFeature.h"
#include "scenes/PortalFeature.h"
#include "scenes/PresentationFeature.h"
#include "scenes/ProfileFeature.h"
#include "scenes/RivalFeature.h"
#include "scenes/RewardsFeature.h"
#include "scenes/SceneryFeature.h"
#include "scenes/ServiceFeature.h"
#include "scenes/TutorialFeature.h"

namespace scenes {

// Each feature adds its objects to every gameplay scene: append its builder
// here (declared in its own scenes/ header).
const std::vector<GameplayFeature>& GameplayFeatures() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. BuildGrowth looks platforms up with PlatformOfType, so the builder that places
    // them has to stand before it; BuildDevTools stays last.
    static const std::vector<GameplayFeature> features = {
        BuildCameras, BuildCarrying,     BuildService, BuildRivals,      BuildGrowth,
        BuildKitchen, BuildAds,          BuildHiring,  BuildRewards,     BuildPresentation,
        BuildProfile, BuildKiosks,       BuildLands,   BuildArrowBoards, BuildScenery,     BuildPortal,
        BuildDecorations, BuildTutorial, BuildAudio,   BuildDevTools};
    return features;
}

}  // namespace scenes
