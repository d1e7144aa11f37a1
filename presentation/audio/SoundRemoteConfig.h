#pragma once

#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"

// The remote document "Sound": whether sound and music start on for a player
// who has not chosen yet.
struct SoundRemoteConfig {
    bool enabledOnStart = false;
};
ENGINE_JSON_RECORD(SoundRemoteConfig, enabledOnStart)
