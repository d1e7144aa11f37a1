#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// One row of the leaderboard panel. Every scene value may be absent.
class LeaderboardIdentityHolder : public engine::Component {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Image> flagImage;
    // The row's background, which tells the player's row from the rivals'.
    engine::Ref<engine::Image> background;

    // Names are shown as typed: markup in a name stays text.
    void SetLeaderboardIdentity(const std::string& name, int score, const std::string& flag);
};
