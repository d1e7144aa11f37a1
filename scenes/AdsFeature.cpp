#include "scenes/AdsFeature.h"

#include "ads/AdManager.h"
#include "ads/InitializeQuilloAdsSDK.h"

namespace scenes {

void BuildAds(GameplayScene& /*scene*/) {
    // AdManager survives scene loads, so it has an object of its own; it is
    // created first so it hears the wrapper's readiness.
    engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
    engine::GameObject::Create("InitializeQuilloAdsSDK")->AddComponent<InitializeQuilloAdsSDK>();
}

}  // namespace scenes
