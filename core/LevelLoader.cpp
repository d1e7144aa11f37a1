/*
 * Reports a level start and saves the active scene's build index when the component awakes, and
 * checks the remote options for land-based play.
 */
#include "core/LevelLoader.h"

#include "core/LevelManager.h"
#include "core/LevelStyle.h"
#include "core/RemoteConfigUtils.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "sdk/Tarvelon.h"

bool LevelLoader::IsMultiLevelEnabled() {
    auto options = RemoteConfigUtils::GetRemoteJSONValue<SceneOptionsRemoteConfig>("levelOptions");
    // Missing options give false, as does any other level type.
    return options && options->activeLevelType == EnumName(LevelStyle::landBasedLevels);
}

void LevelLoader::Awake() {
    engine::Log::Info("level started");
    Tarvelon::LevelStarted(LevelManager::levelIndex, std::to_string(LevelManager::levelIndex));
    engine::SaveFile().Save(LAST_SCENE_INDEX, engine::SceneManager::GetActiveScene().buildIndex);
}
