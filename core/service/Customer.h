#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "core/HeldUpgradeValue.h"
#include "core/service/CustomerBase.h"
#include "platform/Event.h"

class CustomerUpgrades;
namespace v2 {
class Player;
}
class PricingSettings;

// An ordinary customer of the player's restaurant: pays the platform's
// customer pay as five money objects.
class Customer : public CustomerBase {
public:
    // An order was set: the customer and the ordered food template.
    static inline engine::Event<Customer*, engine::GameObject*> OnOrderSet;
    static inline float removeFromPlatformDelay = 0.5f;
    // How many money objects one customer drops, and at what height.
    static constexpr int MoneyCount = 5;
    static constexpr float MoneyHeight = 2.3f;

    engine::Ref<engine::GameObject> eatingParticle;  // template; may be absent
    // The order bubble; carries a sprite renderer. May be absent.
    engine::Ref<engine::GameObject> orderSprite;
    // One picture per entry of the platform's foods, same order.
    std::vector<std::string> orderSprites;
    // Found at start: the object tagged "Player".
    engine::Ref<v2::Player> player;
    std::shared_ptr<PricingSettings> pricingSettings;
    PlatformType platformType = PlatformType::Burger;
    LandType landType = LandType::BurgerLand;
    std::shared_ptr<CustomerUpgrades> upgrades;

    void Start() override;
    void OnDestroy() override;

    float GetExtraWalkSpeed() override;
    float GetSpeedBoostWalkSpeed() override;
    Server* GetPlayer() override;
    void SetOrderSprite(const std::string& sprite) override;
    engine::GameObject* GetOrderSpriteGO() override;
    int CalculateMoneyValue() override;
    Money* InstantiateMoney(engine::Vector3 position) override;
    void SpawnMoney() override;
    engine::GameObject* GetEatParticle() override;

    void OnSpeedBoostStarted();
    void OnSpeedBoostDisabled();
    // What each of the five money objects is worth now (pay, extra pay,
    // golden multiplier), saturating at the 32-bit limits.
    int MoneyValue();

private:
    HeldUpgradeValue<CustomerUpgrades, LandType> extraSpeed_;
    engine::EventHandle boostStartedHandle_;
    engine::EventHandle boostEndedHandle_;
};
