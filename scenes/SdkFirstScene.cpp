#include "scenes/SceneBuilders.h"
#include "sdk/SdkScene.h"

namespace scenes {

void BuildSdkFirstScene(const SceneOptions& options) {
    AddSdkCoreToScene(options.backend);
}

}  // namespace scenes
