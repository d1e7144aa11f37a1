#pragma once

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

// The golden-food boost, run per land.
class GoldenBurgerBoostManager : public engine::Component {
public:
    // The boost is running on BurgerLand, BBQLand, WineLand. Process-wide:
    // tests set them back themselves.
    static inline bool isBurgerGold = false;
    static inline bool isBBQGold = false;
    static inline bool isWineGold = false;

    // The player touched a golden-food pickup: the pickup, the player's transform.
    static inline engine::Event<engine::GameObject*, engine::Transform*> onGoldenBurgerPickUpByPlayer;
    // Food was added to a waiter's tray.
    static inline engine::Event<> onGoldenBurgerPickUpByWaiter;
    // The player collected gold money: the land the map considers current, the value.
    static inline engine::Event<LandType, int> onGoldenBurgerMoneyGet;

    void Awake() override {
        isBurgerGold = false;
        isBBQGold = false;
        isWineGold = false;
    }
};
