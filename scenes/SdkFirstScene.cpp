#include "platform/GameObject.h"
#include "scenes/FirstSceneLoader.h"
#include "scenes/SceneBuilders.h"

namespace scenes {

void BuildSdkFirstScene(const SceneOptions&) {
    engine::GameObject::Create("SdkLoader")->AddComponent<FirstSceneLoader>();
}

}  // namespace scenes
