/*
 * Starts a coroutine that waits a remotely configured time and then loads the scene at
 * BootBuildIndex.
 */
#include "scenes/FirstSceneLoader.h"

#include <algorithm>

#include "platform/SceneManager.h"
#include "sdk/RemoteConfig.h"

namespace scenes {

void FirstSceneLoader::Start() {
    StartCoroutine(LoadBootScene());
}

engine::Routine FirstSceneLoader::LoadBootScene() {
    const float seconds = ReadRemote(SdkRemoteKeys::MinimumTimeToLoadGameScene);
    // A negative setting counts as zero: -1 becomes 0.0.
    co_await engine::WaitForSecondsRealtime(std::max(0.0f, seconds));
    engine::SceneManager::LoadScene(BootBuildIndex);
}

}  // namespace scenes
