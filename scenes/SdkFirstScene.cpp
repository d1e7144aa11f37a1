#include "scenes/SceneBuilders.h"
#include "sdk/SdkScene.h"
#include "sdk/adapters/TarvelonAdapterLoads.h"

namespace scenes {

void BuildSdkFirstScene(const SceneOptions& options) {
    AddSdkCoreToScene(options.backend);
    AddAdapterLoadersToScene();
}

}  // namespace scenes
