#pragma once

#include <string>

#include "growth/RivalPlatformSettings.h"
#include "platform/Component.h"

// One simulated rival restaurant on the world map: the score it has grown to
// and the row and flag the leaderboard gives it.
class RivalPlatform : public engine::Component {
public:
    RivalPlatformSettings platformSettings;
    // Grown by the rival simulation.
    float scoreFloat = 0.0f;
    // Written by the leaderboard: the flag's sprite name and the 0-based row.
    std::string flag;
    int leaderboardRow = 0;
};
