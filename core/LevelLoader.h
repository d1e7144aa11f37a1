#pragma once

#include <string>

#include "platform/Component.h"

// Reports the start of a gameplay scene and remembers which one it was, so
// land-based games resume in the same scene.
class LevelLoader : public engine::Component {
public:
    // Save key: build index of the last gameplay scene started.
    static inline const std::string LAST_SCENE_INDEX = "LastSceneIndex";

    // True when the remote "levelOptions" names "landBasedLevels". The remote
    // document decides here, not the style stored at the first start.
    static bool IsMultiLevelEnabled();

    void Awake() override;
};
