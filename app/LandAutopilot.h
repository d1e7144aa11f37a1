#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Math.h"

namespace engine {
class Transform;
}

namespace app {

// The lands as the autopilot sees them: which land a scene object belongs to
// (the land root it stands under, else the nearest one on the floor), so it
// only walks to what lies in the land the player stands in.
class LandFilter {
public:
    // The scene's lands and the player's one, read now.
    static LandFilter ForPlayer();
    // In the player's land; everything is while the scene has no lands.
    bool Keeps(const engine::Transform* item) const;
    // A point on the floor in the player's land.
    bool Keeps(engine::Vector3 at) const;
    // The land root it stands under, else the nearest one.
    LandType LandOf(const engine::Transform* item) const;
    // The land whose root is nearest to a point on the floor.
    LandType LandAt(engine::Vector3 at) const;
    LandType PlayerLand() const { return player_; }

private:
    struct Root {
        LandType land;
        engine::Vector3 at;
    };
    std::vector<Root> roots_;
    LandType player_ = LandType::BurgerLand;
};

// A land tile on the world map that is for sale, unlocked and affordable;
// false when there is none.
bool FindLandTile(int money, engine::Vector3& tapAt);
// An open land buy panel: presses buy when it can, else closes it. False
// when no panel is open.
bool AnswerLandPanel();

}  // namespace app
