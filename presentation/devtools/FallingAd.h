#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class PlayerFoodSwing;
namespace v2 {
class Player;
}

// A makers' key for trailers: the space key drops the food off the player's
// tray, each piece pushed a random way, so it tumbles to the floor.
class FallingAd : public engine::Component {
public:
    engine::Ref<engine::GameObject> playerObj;
    // Found on the player when this starts.
    engine::Ref<v2::Player> player;
    engine::Ref<PlayerFoodSwing> wiggle;

    void Start() override;
    void Update() override;
    // What the key does; nothing with an empty tray.
    void DropFood();
};
