#pragma once

#include <memory>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class CustomerUpgrades;
class MenuBoardPopupButton;
class PricingSettings;
namespace engine {
class Text;
}

// A platform's menu board: shows what one customer pays there (five money
// items of the platform's pay plus the land's extra pay) and carries the
// popup that sells the next customer-payment upgrade for an ad, free once.
class MenuPriceBoard : public engine::Component {
public:
    // Every board recomputes its price. Process-wide: tests Clear() it.
    static inline engine::Event<> onSetCustomerExtraPay;
    // Money items a customer drops.
    static constexpr int MoneyItemsPerCustomer = 5;

    // ---- Scene values; each object may be absent ----
    engine::Ref<engine::Text> price1Text;
    engine::Ref<engine::Text> price2Text;
    // May be unset: Burger's asset is used.
    std::shared_ptr<PricingSettings> pricing;
    LandType landType = LandType::BurgerLand;
    // May be unset: the shared asset is used.
    std::shared_ptr<CustomerUpgrades> upgrades;
    engine::Ref<engine::GameObject> rewardedPopupObject;
    engine::Ref<engine::GameObject> firstBuyButton;
    engine::Ref<engine::GameObject> menuBoardTransform;
    engine::Ref<engine::GameObject> maxLevelButton;
    engine::Ref<MenuBoardPopupButton> popupButtonScript;

    // The saved "menuBoardUpgradeClicked" as last read.
    bool isFirstClicked = false;
    engine::Vector3 menuBoardStartScale{1, 1, 1};

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void CalculateCustomerPay();
    void UpgradeCustomerPay() { CalculateCustomerPay(); }
    void OnRewardedPopupOpened();
    void OnRewardedPopupClosed();
    void AfterUpgradeButtonAnimation(LandType land);
    // The free first upgrade's button.
    void FirstButtonClickWithoutAd();

    // The price shown, in money.
    int CustomerPrice() const;

private:
    engine::EventHandle upgradedHandle;
    engine::EventHandle payHandle;
    engine::EventHandle popupOpenedHandle;
    engine::EventHandle popupClosedHandle;
};
