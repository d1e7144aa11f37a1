/*
 * Supplies the customer's land-dependent numbers and effects: walking speed, payment and the money
 * it leaves behind. Start settles landType first, because the upgrade levels and the golden burger
 * boost are looked up by it. Payment flows from the platform's base pay through the upgrade bonus
 * and the boost into SpawnMoney, which gives each piece its value and a recipient. Speed boost
 * events change the animator, while the walking factor is computed on request.
 */
#include "core/service/Customer.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/CustomerUpgrades.h"
#include "core/PricingSettings.h"
#include "core/UpgradeManager.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneySpawner.h"
#include "core/carrying/Player.h"
#include "core/service/Platform.h"
#include "core/service/WaiterBase.h"
#include "growth/Land.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"

namespace {

// Pins values outside the int range to its nearest end: 3,000,000,000 becomes 2,147,483,647
// instead of wrapping to a negative payment.
int Saturate(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool GoldenOn(LandType land) {
    const auto& lands = GoldenBurgerBoostManager::goldenBurgerActiveLands;
    return std::find(lands.begin(), lands.end(), land) != lands.end();
}

}  // namespace

void Customer::Start() {
    CustomerBase::Start();
    if (engine::GameObject* found = engine::GameObject::FindWithTag("Player"))
        player = found->GetComponent<v2::Player>();
    // The land's own type takes precedence over the one stored on the platform. If the platform is
    // of another class, landType keeps its current value.
    if (auto* own = dynamic_cast<Platform*>(platform.Get())) {
        if (own->land)
            landType = own->land->landType;
        else
            landType = own->landType;
    }
    // These events are static and outlive the customer, so the handles are kept for OnDestroy to
    // unsubscribe with.
    boostStartedHandle_ =
        SpeedBoostManager::onSpeedBoostActivated.Subscribe(this, [this] { OnSpeedBoostStarted(); });
    boostEndedHandle_ = SpeedBoostManager::onSpeedBoostDeactivated.Subscribe(
        this, [this] { OnSpeedBoostDisabled(); });
}

void Customer::OnDestroy() {
    CustomerBase::OnDestroy();
    SpeedBoostManager::onSpeedBoostActivated.Unsubscribe(boostStartedHandle_);
    SpeedBoostManager::onSpeedBoostDeactivated.Unsubscribe(boostEndedHandle_);
}

// An additive bonus, so 0 is the neutral answer when there are no upgrades. The lambda looks up
// the land's upgrade level and is handed to extraSpeed_ with the values it depends on.
float Customer::GetExtraWalkSpeed() {
    if (!upgrades) return 0.0f;
    return extraSpeed_.Get(upgrades, landType, [this] {
        return upgrades->GetExtraSpeed(UpgradeManager::I()->GetCustomerSpeedUpgradeLevel(landType))
            .extraSpeed;
    });
}

// A factor, so 1 is neutral. During a boost a multiplier of 1.5 gives 1.5, while 0.5 is treated as
// 1 so that a boost never slows customers.
float Customer::GetSpeedBoostWalkSpeed() {
    const float m = SpeedBoostManager::customerSpeedBoostMultiplier;
    if (m < 1.0f) return 1.0f;
    return SpeedBoostManager::isSpeedBoostActive ? m : 1.0f;
}

Server* Customer::GetPlayer() {
    return player.Get();
}

void Customer::SetOrderSprite(const std::string& sprite) {
    if (!orderSprite) return;
    if (auto* renderer = orderSprite->GetComponent<engine::SpriteRenderer>())
        renderer->sprite = sprite;
}

engine::GameObject* Customer::GetOrderSpriteGO() {
    return orderSprite.Get();
}

int Customer::CalculateMoneyValue() {
    // Looked up on first use and then kept; without settings the base pay is 0.
    if (!pricingSettings) pricingSettings = PricingSettings::For(platformType);
    return pricingSettings ? pricingSettings->PlatformCustomerPay() : 0;
}

Money* Customer::InstantiateMoney(engine::Vector3 position) {
    MoneySpawner* spawner = MoneySpawner::I();
    return GoldenOn(landType) ? spawner->VipSpawn(position) : spawner->Spawn(position);
}

int Customer::MoneyValue() {
    // Held in 64 bits so that adding the bonus cannot overflow before the clamp.
    std::int64_t value = CalculateMoneyValue();
    if (upgrades) {
        const int level = UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(landType);
        value += upgrades->GetExtraPay(level).extraPay;
    }
    value = Saturate(value);
    // The boost applies once per matching list entry. A base of 10 and a bonus of 5 with a
    // multiplier of 2 pay 30, or 60 if the land is listed twice. Clamping after each factor keeps
    // the next product starting from an int-sized value.
    for (LandType land : GoldenBurgerBoostManager::goldenBurgerActiveLands)
        if (land == landType)
            value = Saturate(value * GoldenBurgerBoostManager::goldenBurgerBoostMultiplier);
    return static_cast<int>(value);
}

void Customer::SpawnMoney() {
    const engine::Vector3 at = transform->Position();
    const bool toWaiter = UpgradeManager::I()->CanWaiterPickupMoney(landType, platformType);
    // This is the value of each piece, not a total to split, so the customer leaves MoneyCount
    // times this amount when every spawn succeeds.
    const int value = MoneyValue();
    for (int i = 0; i < MoneyCount; ++i) {
        Money* money = InstantiateMoney({at.x, MoneyHeight, at.z});
        if (!money) continue;
        // Money for an absent waiter goes to the player.
        money->target = toWaiter && waiter ? static_cast<Server*>(waiter.Get())
                                           : static_cast<Server*>(player.Get());
        money->value = value;
    }
}

engine::GameObject* Customer::GetEatParticle() {
    return eatingParticle.Get();
}

void Customer::OnSpeedBoostStarted() {
    if (!animator) return;
    const float m = SpeedBoostManager::customerSpeedBoostMultiplier;
    // Uses the same lower bound of 1 as the walking factor, so animation and movement speed up
    // together.
    animator->speed = m < 1.0f ? 1.0f : m;
}

void Customer::OnSpeedBoostDisabled() {
    if (animator) animator->speed = 1.0f;
}
