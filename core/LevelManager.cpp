/*
 * Moves between scenes by build index, counts the level separately, and returns to the INIT state
 * when a scene has loaded.
 */
#include "core/LevelManager.h"

#include "platform/SceneManager.h"

void LevelManager::Awake() {
    SetState(LevelState::INIT);
}

void LevelManager::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    PersistentManagerBase::OnSceneLoaded(scene, mode);
    SetState(LevelState::INIT);
}

void LevelManager::LoadNextScene() {
    int next = engine::SceneManager::GetActiveScene().buildIndex + 1;
    ++levelIndex;
    if (next >= engine::SceneManager::SceneCountInBuildSettings()) {
        if (!infiniteLoop) return;
        // With 10 scenes in the build, leaving index 9 makes next 10, which is past the end, so
        // index 4 loads while the level number keeps rising.
        next = FirstLandBasedBuildIndex;
    }
    engine::SceneManager::LoadScene(next);
}

void LevelManager::LoadNextSceneAfterSeconds(float seconds) {
    StartCoroutine(LoadNextSceneAfter(seconds));
}

engine::Routine LevelManager::LoadNextSceneAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    LoadNextScene();
}

void LevelManager::ReloadScene() {
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

std::string LevelManager::PrefixWithLevelIndex(const std::string& text) {
    // At level 3, "coins" becomes "3_coins".
    return std::to_string(levelIndex) + "_" + text;
}
