/*
 * Runs a waiter: builds its state machine, steps it each frame, keeps the agent's speed current
 * and collects money the waiter walks into. The state machine decides where to go; this code sets
 * how fast. The platform must be set before Start, which hands it to the state machine.
 */
#include "core/service/Waiter.h"

#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "core/WaiterUpgrades.h"
#include "core/carrying/Money.h"
#include "core/carrying/MoneyValuePopup.h"
#include "core/service/PlatformBase.h"
#include "core/service/WaiterStateMachine.h"
#include "growth/Land.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "rewards/SpeedBoostManager.h"

LandType Waiter::GetLandType() const {
    return LandTypeOn(platform.Get());
}

// Each reference is checked once: a check asks whether its object lives.
LandType Waiter::LandTypeOn(const PlatformBase* p) const {
    if (const Land* l = land.Get()) return l->landType;
    return p ? p->landType : LandType::BurgerLand;
}

void Waiter::Start() {
    stateMachine.emplace(this, platform.Get());
    if (activateStateMachineOnStart) stateMachine->Start();
    // The factor is shared by all waiters, so a new one resets it only when no boost is running.
    if (!SpeedBoostManager::isSpeedBoostActive) speedBoostMultiplier = 1.0f;
}

void Waiter::Update() {
    // With activateStateMachineOnStart off, there is no state to step until someone starts the
    // machine.
    if (stateMachine && stateMachine->state) stateMachine->Update();
    // Set every frame, so a change of boost reaches a waiter already walking.
    if (engine::NavMeshAgent* a = agent.Get()) a->speed = GetWalkSpeed();
}

float Waiter::GetWalkSpeed() const {
    float extra = 0.0f;
    const PlatformBase* p = platform.Get();
    if (upgrades && p) {
        const LandType landType = LandTypeOn(p);
        const PlatformType platformType = p->platformType;
        extra = extraSpeed_.Get(upgrades, {landType, platformType}, [&] {
            const int level =
                UpgradeManager::I()->GetWaiterSpeedUpgradeLevel(landType, platformType);
            return upgrades->GetExtraSpeed(level).extraSpeed;
        });
    }
    // The boost multiplies the upgrade too: base 3.5, extra 0.5 and a factor of 2 give (3.5 + 0.5)
    // * 2 = 8.
    return (baseSpeed + extra) * speedBoostMultiplier;
}

void Waiter::OnTriggerEnter(engine::Collider* other) {
    if (!other || !platform || !other->CompareTag("Money")) return;
    if (!UpgradeManager::I()->CanWaiterPickupMoney(GetLandType(), platform->platformType)) return;
    if (moneyPopupObject) moneyPopupObject->SetActive(true);
    WaiterCollectMoneyOnCollision(other, moneyPopup.Get());
}

int Waiter::WaiterCollectMoneyOnCollision(engine::Collider* money, MoneyValuePopup* label) {
    Money* m = money ? money->gameObject->GetComponent<Money>() : nullptr;
    if (!m) return 0;
    // Read first, since the money is destroyed below.
    const int value = m->value;
    Score::I()->IncreaseScore(value);
    if (label) label->PopUpAnimation(value);
    m->StopTweens();
    engine::Destroy(m->gameObject);
    return value;
}
