#pragma once

#include <memory>

#include "core/HeldUpgradeValue.h"
#include "core/service/WaiterBase.h"

class Land;
class MoneyValuePopup;
class WaiterUpgrades;

// The platform's own waiter (bought, speed-boost or bonus).
class Waiter : public WaiterBase {
public:
    bool activateStateMachineOnStart = true;
    std::shared_ptr<WaiterUpgrades> upgrades;
    // Set by whoever creates the waiter.
    engine::Ref<Land> land;
    engine::Ref<engine::GameObject> moneyPopupObject;
    engine::Ref<MoneyValuePopup> moneyPopup;

    // Walking-speed factor of every waiter, set by the speed boost.
    static inline float speedBoostMultiplier = 1.0f;

    LandType GetLandType() const override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

    float GetWalkSpeed() const;
    // Adds the money's value to the wallet at once and to the label; returns it.
    int WaiterCollectMoneyOnCollision(engine::Collider* money, MoneyValuePopup* label);

private:
    // The land's type, else the type of `p`, the waiter's platform if alive.
    LandType LandTypeOn(const PlatformBase* p) const;

    struct SpeedKey {
        LandType land = LandType::BurgerLand;
        PlatformType platform = PlatformType::Burger;
        bool operator==(const SpeedKey&) const = default;
    };
    mutable HeldUpgradeValue<WaiterUpgrades, SpeedKey> extraSpeed_;
};
