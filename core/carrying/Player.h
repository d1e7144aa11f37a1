#pragma once

#include <memory>
#include <string>

#include "core/GameTypes.h"
#include "core/HeldUpgradeValue.h"
#include "core/PlayerUpgrades.h"
#include "core/carrying/Server.h"
#include "platform/AnimationCurve.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class Animator;
class Joystick;
class Rigidbody;
}  // namespace engine
class CameraTutorial;
class MoneyValuePopup;
class PlayerFoodSwing;

namespace v2 {

class MovementStateMachine;
class OrderStateMachine;

// The character the user steers with the on-screen stick; carries foods and
// boxes on its tray. A movement machine (standing, walking) and a carrying
// machine (tray hidden, tray shown) drive it; trigger contact collects money,
// starts food stations and hands boost pickups to their managers.
class Player : public Server {
public:
    // Stick deflections above this start walking; at or below it standing
    // stays standing, below it walking stops.
    static constexpr float WalkThreshold = 0.1f;
    static constexpr float BasePickupDistance = 5.0f;  // world units
    // Above this speed the stack may sway again.
    static constexpr float SwingSpeed = 7.0f;

    // Taken from the object at start.
    engine::Ref<engine::Rigidbody> rb;
    // Scene value; without it the player never walks.
    engine::Ref<engine::Joystick> joystick;
    std::unique_ptr<MovementStateMachine> movementStateMachine;
    std::unique_ptr<OrderStateMachine> orderStateMachine;
    // From the children at start: float "Blend", bool "isCarryingFood". May be absent.
    engine::Ref<engine::Animator> animator;
    // Scene values; each may be absent.
    engine::Ref<engine::GameObject> arrowDinamic;
    engine::Ref<PlayerFoodSwing> foodSwing;
    engine::Ref<engine::GameObject> moneyPopupObj;
    engine::Ref<MoneyValuePopup> moneyValuePopup;
    engine::Ref<CameraTutorial> cameraTutorial;

    float currentSpeed = 0.0f;  // units per second
    // Scales the frame time fed to the speed-up curve.
    float speedTimeMultiplier = 1.0f;
    // Damping time of "Blend", seconds.
    float animatorBlendMultiplier = 0.1f;
    // Largest change of velocity per second.
    float velocityTimeMultiplier = 60.0f;
    float rotationSpeed = 10.0f;
    // Speed gained per step, by scaled frame time.
    engine::AnimationCurve speedUpCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 40.0f);
    float maxSpeed = 8.0f;
    bool canSwing = true;
    float speedBoostMultiplier = 1.0f;
    // Money-pickup-distance and faster-food-pickup tables. May be absent: no upgrade.
    std::shared_ptr<PlayerUpgrades> upgrades;
    // Written only by the tracker on a land switch.
    LandType currentLand = LandType::BurgerLand;

    // Set by the boosts; put back to 1 when a player starts.
    static inline float magnetBoostMultiplier = 1.0f;
    static inline float foodPickUpSpeedBoostMultiplier = 1.0f;
    // Raised by the customer's order state when the player hands a food over.
    static inline engine::Event<PlatformType> onPlayerServedFood;
    // A food station put a food on the player's tray: the food object's name.
    static inline engine::Event<std::string> onPlayerPickedUpFood;
    static inline engine::Event<> onPlayerStartedWalking;
    static inline engine::Event<> onPlayerStoppedWalking;
    // Once for every money object the player collects.
    static inline engine::Event<> onPlayerPickedupMoney;
    // The boost pickup the player stands on, or absent.
    static inline engine::Ref<engine::GameObject> stayinOnBoostObject;

    // Multipliers, the boost object and every player event back to their start. For tests.
    static void ResetStatics();

    Player();
    ~Player() override;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void MoneyPopUpAdd(int value);
    // (5 + the land's pickup-distance upgrade) × the magnet factor, world units.
    float GetMoneyPickupDistance() const;
    // Speed-boost factor + the land's faster-pickup upgrade percentage / 100.
    float GetFasterFoodPickupPercentage() const;

private:
    mutable HeldUpgradeValue<PlayerUpgrades, LandType> extraPickupDistance_;
    mutable HeldUpgradeValue<PlayerUpgrades, LandType> fasterPickupPercentage_;
    engine::TweenHandle arrowBob;
};

}  // namespace v2
