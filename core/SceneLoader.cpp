/*
 * Settles at boot which level style this save plays and brings up the matching scene. Start takes
 * the stored style, or on a first run the remote option, and hands its text to LoadLevelByOption.
 * That sets the shared style flags, asks BuildIndexFor for the scene and starts the coroutine that
 * drives the load and the bar.
 */
#include "core/SceneLoader.h"

#include "core/LevelLoader.h"
#include "core/RemoteConfigUtils.h"
#include "core/SaveManager.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"

namespace {

// An asynchronous load holds at this progress until activation is allowed.
constexpr float kLoadedProgress = 0.9f;

}  // namespace

void SceneLoader::Start() {
    const std::string& key = SaveManager::SCENE_OPTIONS_ACTIVE_TYPE;
    const std::string single = EnumName(LevelStyle::singleLevel);
    auto options = RemoteConfigUtils::GetRemoteJSONValue<SceneOptionsRemoteConfig>("levelOptions");
    engine::SaveFile save;

    // A stored style wins over the remote option, so a later change of the remote value does not
    // switch a save already begun.
    if (save.KeyExists(key)) {
        const std::string stored = save.Load<std::string>(key, "");
        LoadLevelByOption(stored.empty() ? single : stored);
        return;
    }
    std::string style = single;
    if (options) {
        style = options->activeLevelType;
        if (!ParseEnum<LevelStyle>(style)) {
            // Stored as played, so the style stays fixed from the first start.
            engine::Log::Warning("Remote level style '" + style +
                                 "' names no level style; playing the single level");
            style = single;
        }
    }
    save.Save(key, style);
    LoadLevelByOption(style);
}

int SceneLoader::BuildIndexFor(LevelStyle style) {
    switch (style) {
        case LevelStyle::singleLevel:
            return SingleLevelBuildIndex;
        case LevelStyle::resourceBased:
            return ResourceBasedBuildIndex;
        case LevelStyle::landBasedLevels:
            break;
    }
    const int stored = SaveManager::LoadIfExists<int>(LevelLoader::LAST_SCENE_INDEX, 0);
    if (stored == 0) return FirstLandBasedBuildIndex;
    // Indexes 2 and 3 belong to the other styles. With seven scenes in the build, 4 to 6 are
    // resumed, while 3 or 7 falls back to 4.
    if (stored < FirstLandBasedBuildIndex ||
        stored >= engine::SceneManager::SceneCountInBuildSettings()) {
        engine::Log::Warning("Stored scene index " + std::to_string(stored) +
                             " is not a land-based level of this build; starting at the first");
        return FirstLandBasedBuildIndex;
    }
    return stored;
}

void SceneLoader::LoadLevelByOption(const std::string& styleText) {
    auto style = ParseEnum<LevelStyle>(styleText);
    if (!style) {
        engine::Log::Warning("Level style '" + styleText +
                             "' names no level style; playing the single level");
        style = LevelStyle::singleLevel;
    }
    switch (*style) {
        case LevelStyle::landBasedLevels:
            isLevelBased = true;
            isResourceBased = false;
            break;
        case LevelStyle::singleLevel:
            isSingleLevel = true;
            isLevelBased = false;
            isResourceBased = false;
            break;
        case LevelStyle::resourceBased:
            isLevelBased = false;
            isResourceBased = true;
            break;
    }
    StartCoroutine(LoadSceneAsync(BuildIndexFor(*style)));
}

engine::Routine SceneLoader::LoadSceneAsync(int buildIndex) {
    auto operation = engine::SceneManager::LoadSceneAsync(buildIndex);
    if (!operation) co_return;  // the scene manager has logged it
    operation->allowSceneActivation = false;
    bool activateNow = false;
    // The flag is set at the end of one pass and acted on in the next, so the full bar gets a
    // frame before the scene switches. Progress of 0.45 shows as half full.
    while (!operation->isDone) {
        if (activateNow) operation->allowSceneActivation = true;
        if (fillBar)
            fillBar->SetFillAmount(engine::Mathf::Clamp01(operation->progress / kLoadedProgress));
        // The small tolerance keeps float rounding just under 0.9 from holding the load forever.
        if (operation->progress >= kLoadedProgress - 1e-4f) activateNow = true;
        co_await engine::WaitForEndOfFrame();
    }
}
