#pragma once

#include <string>
#include <string_view>

#include "core/ManagerBase.h"
#include "platform/Routine.h"

enum class LevelState { INIT = 0, STARTED = 1, WON = 2, LOST = 3 };

// The level number and the move to the next level; survives scene loads when
// its accessor made it.
class LevelManager : public PersistentManagerBase<LevelManager, LevelState> {
public:
    static constexpr std::string_view TypeName = "LevelManager";
    // Where the land-based levels start in the build, and where the loop
    // goes back to after the last scene.
    static constexpr int FirstLandBasedBuildIndex = 4;

    // The current level, 1 at start; replaced by the stored level number when
    // the save manager loads. Process-wide: tests set it back themselves.
    static inline int levelIndex = 1;
    static inline bool infiniteLoop = true;

    // Loads the next scene in the build (synchronously) and counts the level
    // up, also when nothing loads. Past the last scene it goes back to the
    // first land-based level while infiniteLoop is on, else it stays.
    static void LoadNextScene();
    void LoadNextSceneAfterSeconds(float seconds);
    static void ReloadScene();
    void m_ReloadScene() { ReloadScene(); }
    // "{levelIndex}_{text}".
    static std::string PrefixWithLevelIndex(const std::string& text);

    void Awake() override;
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) override;

private:
    engine::Routine LoadNextSceneAfter(float seconds);
};
