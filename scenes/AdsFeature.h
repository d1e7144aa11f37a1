#pragma once

#include "scenes/GameplayScene.h"

namespace scenes {

// The game's ad layer: AdManager, then the component that starts the ad wrapper.
void BuildAds(GameplayScene& scene);

}  // namespace scenes
