#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/GameTypes.h"
#include "platform/JsonRead.h"

// How the game's levels are laid out. Stored and compared as its name.
enum class LevelStyle { singleLevel = 0, landBasedLevels = 1, resourceBased = 2 };

template <>
struct EnumNames<LevelStyle> {
    static constexpr std::array<std::string_view, 3> names = {"singleLevel", "landBasedLevels",
                                                              "resourceBased"};
};

// The remote document "levelOptions". The portal fields are the tutorial's.
struct SceneOptionsRemoteConfig {
    // A LevelStyle name; any other text is handled by the level choice.
    std::string activeLevelType;
    int portalUnlockMoney = 0;
    int portalUnlockTableCount = 0;
    int portalUnlockTimeout = 0;
};
ENGINE_JSON_RECORD(SceneOptionsRemoteConfig, activeLevelType, portalUnlockMoney,
                   portalUnlockTableCount, portalUnlockTimeout)
