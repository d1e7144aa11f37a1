#include "scenes/GameplayScene.h"

namespace scenes {

// Each feature adds its objects to every gameplay scene: append its builder
// here (declared in its own scenes/ header).
const std::vector<GameplayFeature>& GameplayFeatures() {
    static const std::vector<GameplayFeature> features = {};
    return features;
}

}  // namespace scenes
