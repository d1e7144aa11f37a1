#pragma once

#include <string>
#include <vector>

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
    static inline engine::Event<engine::GameObject*, engine::Transform*>
        onGoldenBurgerPickUpByPlayer;
    // Food was added to a waiter's tray.
    static inline engine::Event<> onGoldenBurgerPickUpByWaiter;
    // The player collected gold money: the land the map considers current, the value.
    static inline engine::Event<LandType, int> onGoldenBurgerMoneyGet;

    // Lands whose golden-food boost runs now, and the pay factor it gives.
    static inline std::vector<LandType> goldenBurgerActiveLands;
    static inline int goldenBurgerBoostMultiplier = 2;
    // The player served a food.
    static inline engine::Event<> onFoodServed;
    // A customer shows its order: the bubble and the platform's land.
    static inline engine::Event<engine::GameObject*, LandType> onCustomerOrderStateStarted;
    // The boost starts for waiting customers: the golden food template and its sprite.
    static inline engine::Event<engine::GameObject*, std::string>
        onGoldenBurgerActivatedForCustomers;
    // The boost started (from the panel or its button); the sound and the
    // other timed boosts' combo listen.
    static inline engine::Event<> onGolderBurgerActivatedForSound;
    // The boost of a land ended.
    static inline engine::Event<LandType> onGoldenBurgerDeactive;
    void Awake() override {
        isBurgerGold = false;
        isBBQGold = false;
        isWineGold = false;
    }
};
