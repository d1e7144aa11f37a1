#pragma once

#include <string>

#include "core/LevelStyle.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"

// The boot scene's component: chooses the level style once per save file and
// loads its gameplay scene asynchronously behind the fill bar.
class SceneLoader : public engine::Component {
public:
    static constexpr int SingleLevelBuildIndex = 2;
    static constexpr int ResourceBasedBuildIndex = 3;
    static constexpr int FirstLandBasedBuildIndex = 4;

    // The level style, set by the level choice and kept for the whole run.
    // Process-wide: tests set them back themselves.
    static inline bool isSingleLevel = false;
    static inline bool isLevelBased = false;
    static inline bool isResourceBased = false;

    // The loading progress; may be absent.
    engine::Ref<engine::Image> fillBar;

    // Sets the flags for the style and starts loading its scene. A text that
    // names no LevelStyle plays the single level (logged): a boot scene that
    // loads nothing would never leave.
    void LoadLevelByOption(const std::string& style);
    // The build index a style loads; land-based levels resume in the stored
    // "LastSceneIndex" when it names a land-based scene of the build.
    static int BuildIndexFor(LevelStyle style);

    // The level choice.
    void Start() override;

private:
    engine::Routine LoadSceneAsync(int buildIndex);
};
