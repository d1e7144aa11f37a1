/*
 * Runs the player: Start looks up the components and creates the movement and carrying machines,
 * and Update drives both each frame. Trigger contacts prepare food stations, collect money and
 * announce boost pickups through the managers' events. The pickup distance and food pickup speed
 * combine the current land's upgrade with static boost multipliers shared by all players.
 */
#include "core/carrying/Player.h"

#include "core/UpgradeManager.h"
#include "core/carrying/IFoodSpawner.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneyValuePopup.h"
#include "core/carrying/MovementStateMachine.h"
#include "core/carrying/OrderStateMachine.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "growth/MapTransition.h"
#include "platform/Haptics.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/tween/Tween.h"
#include "presentation/camera/CameraTutorial.h"
#include "rewards/BoostManager.h"
#include "rewards/ChestBoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"

namespace v2 {

namespace {
constexpr float kArrowBobUnits = 0.01f;
constexpr float kArrowBobSeconds = 0.75f;

bool IsBoostPickup(const engine::GameObject* object) {
    return object->CompareTag("Magnet") || object->CompareTag("GoldenBurger") ||
           object->CompareTag("Chest");
}
}  // namespace

// Defined here because the header only forward-declares the two machines, and unique_ptr needs
// their full types to destroy them.
Player::Player() = default;
Player::~Player() = default;

void Player::ResetStatics() {
    magnetBoostMultiplier = 1.0f;
    foodPickUpSpeedBoostMultiplier = 1.0f;
    stayinOnBoostObject.Reset();
    onPlayerServedFood.Clear();
    onPlayerPickedUpFood.Clear();
    onPlayerStartedWalking.Clear();
    onPlayerStoppedWalking.Clear();
    onPlayerPickedupMoney.Clear();
}

void Player::Start() {
    // Looked up before the machines start, since the carrying machine's first state sets an
    // animator flag in its Start.
    if (!animator) animator = GetComponentInChildren<engine::Animator>();
    rb = GetComponent<engine::Rigidbody>();
    movementStateMachine = std::make_unique<MovementStateMachine>(this, cameraTutorial.Get());
    movementStateMachine->Start();
    orderStateMachine = std::make_unique<OrderStateMachine>(this);
    orderStateMachine->Start();
    if (!foodSwing) foodSwing = GetComponent<PlayerFoodSwing>();
    if (arrowDinamic) {
        // Relative and yoyo: the arrow moves 0.01 up from where it stands and back, without end.
        arrowBob = engine::Tween::MoveY(arrowDinamic->transform, kArrowBobUnits, kArrowBobSeconds)
                       .SetRelative()
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1, engine::LoopType::Yoyo);
    }
    speedBoostMultiplier = 1.0f;
    // This multiplier and the two values below are static, so what an earlier player left would
    // otherwise carry over.
    magnetBoostMultiplier = 1.0f;
    foodPickUpSpeedBoostMultiplier = 1.0f;
    stayinOnBoostObject.Reset();
}

void Player::Update() {
    // The open map blocks movement, so the movement machine still runs to bring a walking player
    // to a stop. Carrying changes and the sway wait until the map closes.
    if (MapTransition::isMapOn) {
        if (movementStateMachine) movementStateMachine->Update();
        return;
    }
    // currentSpeed is still the previous frame's value, as the movement machine runs after this
    // check.
    if (canSwing && currentSpeed > SwingSpeed && foodSwing) foodSwing->SetEnabled(true);
    if (movementStateMachine) movementStateMachine->Update();
    if (orderStateMachine) orderStateMachine->Update();
}

void Player::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* object = other->gameObject;
    // Stations are recognised by their component and not by tag, so this runs before the tag
    // checks and does not exclude them.
    if (auto* station = object->GetComponent<IFoodSpawner>()) station->Prepare();

    if (object->CompareTag("Money")) {
        Money* money = object->GetComponent<Money>();
        if (!money) return;
        // Disabled first, so a second contact in the same step cannot collect it again.
        other->SetEnabled(false);
        // Read before collecting, which requests the destruction of the money object.
        const MoneyType type = money->moneyType;
        const int value = CollectMoneyOnCollision(other);
        MoneyPopUpAdd(value);
        if (type == MoneyType::GOLD)
            GoldenBurgerBoostManager::onGoldenBurgerMoneyGet.Invoke(MapTransition::currentLand,
                                                                    value);
    } else if (object->CompareTag("Magnet")) {
        MagnetBoostManager::onMagnetPickUpByPlayer.Invoke(object, transform);
        engine::Haptics::Light();
    } else if (object->CompareTag("Chest")) {
        ChestBoostManager::onChestPickUpByPlayer.Invoke(object, transform);
        engine::Haptics::Light();
    } else if (object->CompareTag("GoldenBurger")) {
        GoldenBurgerBoostManager::onGoldenBurgerPickUpByPlayer.Invoke(object, transform);
        engine::Haptics::Light();
    }
    // After the kind's event: the pickup learns it is stood on, so a claim removes only it.
    if (IsBoostPickup(object)) stayinOnBoostObject = object;
}

void Player::OnTriggerExit(engine::Collider* other) {
    if (!other || !IsBoostPickup(other->gameObject)) return;
    // Raised before the reference is cleared, so listeners can still see which pickup the player
    // stood on.
    BoostManager::onPlayerExitBoost.Invoke(other->gameObject);
    stayinOnBoostObject.Reset();
}

void Player::MoneyPopUpAdd(int value) {
    onPlayerPickedupMoney.Invoke();
    // Activated even if the popup component is absent; the popup may hide itself again while the
    // land's food is golden.
    if (moneyPopupObj) moneyPopupObj->SetActive(true);
    if (moneyValuePopup) moneyValuePopup->PopUpAnimation(value);
}

float Player::GetMoneyPickupDistance() const {
    float extra = 0.0f;
    if (upgrades) {
        // The lambda works out the value from the player's level on the current land; the holder
        // is given the table and the land along with it.
        extra = extraPickupDistance_.Get(upgrades, currentLand, [this] {
            const int level = UpgradeManager::I()->GetPlayerMoneyPickupDistanceLevel(currentLand);
            return upgrades->GetMoneyPickupDistance(level).extraDistance;
        });
    }
    // The boost scales the base and the upgrade together: an extra of 2 with a multiplier of 2
    // gives 14.
    return (extra + BasePickupDistance) * magnetBoostMultiplier;
}

float Player::GetFasterFoodPickupPercentage() const {
    float percentage = 0.0f;
    if (upgrades) {
        percentage = fasterPickupPercentage_.Get(upgrades, currentLand, [this] {
            const int level = UpgradeManager::I()->GetPlayerFasterFoodPickupLevel(currentLand);
            return upgrades->GetFasterFoodPickup(level).extraSpeedPercentage;
        });
    }
    // The upgrade is added to the boost and not multiplied by it: a boost of 2 with 25 percent
    // gives 2.25.
    return foodPickUpSpeedBoostMultiplier + percentage / 100.0f;
}

}  // namespace v2
