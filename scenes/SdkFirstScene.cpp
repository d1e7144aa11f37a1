#include "ads/wrapper/TarvelonAdsManager.h"
#include "platform/GameObject.h"
#include "scenes/SceneBuilders.h"
#include "sdk/SdkScene.h"
#include "sdk/adapters/TarvelonAdapterLoads.h"

namespace scenes {

void BuildSdkFirstScene(const SceneOptions& options) {
    AddSdkCoreToScene(options.backend);
    AddAdapterLoadersToScene();
    // The ad wrapper's adapters register once the core exists, before the loader starts it.
    engine::GameObject* loaders = engine::GameObject::Create("QuilloAdsLoaders");
    loaders->AddComponent<TarvelonAdsLoad>();
    loaders->AddComponent<QuilloAdsLoad>();
}

}  // namespace scenes
