/*
 * Shows what a customer pays on a menu board and runs the buttons that raise it. Start fills in
 * unset assets, subscribes to the upgrade, pay and popup events and writes the first price;
 * OnDestroy ends the subscriptions. The button event makes MenuBoardManager raise the level and
 * this board pulse, while onSetCustomerExtraPay makes the boards recompute from the level in
 * UpgradeManager.
 */
#include "growth/upgrades/MenuPriceBoard.h"

#include "ads/MenuBoardPopupButton.h"
#include "core/CustomerUpgrades.h"
#include "core/PricingSettings.h"
#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "core/ScriptableBase.h"
#include "core/UpgradeManager.h"
#include "core/purchase/RewardedPopUp.h"
#include "growth/upgrades/MenuBoardManager.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "presentation/camera/CameraOffsetChange.h"
#include "presentation/tutorial/Tutorial.h"

void MenuPriceBoard::Start() {
    // The assets must be set before the first CalculateCustomerPay below, since CustomerPrice
    // counts a missing one as 0.
    if (!pricing) pricing = PricingSettings::For(PlatformType::Burger);
    if (!upgrades) upgrades = ScriptableBase::Load<CustomerUpgrades>();
    if (menuBoardTransform) menuBoardStartScale = menuBoardTransform->transform->LocalScale();
    if (popupButtonScript) popupButtonScript->landType = landType;
    upgradedHandle = MenuBoardPopupButton::onMenuBoardUpgraded.Subscribe(
        this, [this](LandType land) { AfterUpgradeButtonAnimation(land); });
    isFirstClicked =
        SaveManager::LoadIfExists<bool>(SaveManager::MENU_BOARD_UPGRADE_CLICKED, false);
    payHandle = onSetCustomerExtraPay.Subscribe(this, [this] { UpgradeCustomerPay(); });
    CalculateCustomerPay();
    popupOpenedHandle =
        RewardedPopUp::onRewardedPopupOpened.Subscribe(this, [this] { OnRewardedPopupOpened(); });
    popupClosedHandle =
        RewardedPopUp::onRewardedPopupClosed.Subscribe(this, [this] { OnRewardedPopupClosed(); });
    const auto config = MenuBoardManager::GetRemoteConfig();
    const bool singleLevel = !SceneLoader::isLevelBased && !SceneLoader::isResourceBased;
    // The popup goes when the switch is off, or when the document is absent in a level-based or
    // resource-based scene. With no document in other scenes it is left as it is, and
    // MenuBoardManager hides its boards there.
    if (rewardedPopupObject &&
        ((config && !config->upgradeFromMenuBoard) || (!config && !singleLevel)))
        rewardedPopupObject->SetActive(false);
    if (isFirstClicked && firstBuyButton) firstBuyButton->SetActive(false);
}

void MenuPriceBoard::OnDestroy() {
    MenuBoardPopupButton::onMenuBoardUpgraded.Unsubscribe(upgradedHandle);
    onSetCustomerExtraPay.Unsubscribe(payHandle);
    RewardedPopUp::onRewardedPopupOpened.Unsubscribe(popupOpenedHandle);
    RewardedPopUp::onRewardedPopupClosed.Unsubscribe(popupClosedHandle);
}

int MenuPriceBoard::CustomerPrice() const {
    const int level = UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(landType);
    const int pay = pricing ? pricing->PlatformCustomerPay() : 0;
    const int extra = upgrades ? upgrades->GetExtraPay(level).extraPay : 0;
    // A pay of 4 with an extra of 2 gives 6 * 5 = 30, shown as "$30".
    return (pay + extra) * MoneyItemsPerCustomer;
}

void MenuPriceBoard::CalculateCustomerPay() {
    const std::string shown = "$" + std::to_string(CustomerPrice());
    if (price1Text) price1Text->text = shown;
    if (price2Text) price2Text->text = shown;
    // With 5 levels the last is 4, and 4 + 1 >= 5 turns the button on. MenuBoardManager refuses
    // upgrades from the same level.
    const int level = UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(landType);
    if (maxLevelButton && upgrades && level + 1 >= upgrades->GetExtraPayLevelCount())
        maxLevelButton->SetActive(true);
}

void MenuPriceBoard::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->gameObject->CompareTag("Player")) return;
    if (engine::GameObject* arrow = Tutorial::I()->foodMenuArrow.Get()) arrow->SetActive(false);
}

void MenuPriceBoard::OnRewardedPopupOpened() {
    // Read again because an upgrade may have been saved since Start.
    isFirstClicked =
        SaveManager::LoadIfExists<bool>(SaveManager::MENU_BOARD_UPGRADE_CLICKED, false);
    if (firstBuyButton) firstBuyButton->SetActive(!isFirstClicked);
    CameraOffsetChange::onCollideWithWall.Invoke(nullptr, true);
}

void MenuPriceBoard::OnRewardedPopupClosed() {
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
}

// The land is ignored, so an upgrade of another land pulses this board too.
void MenuPriceBoard::AfterUpgradeButtonAnimation(LandType) {
    if (!menuBoardTransform) return;
    engine::Transform* visual = menuBoardTransform->transform;
    // Both targets come from the scale stored at start, not the current one, so repeated pulses do
    // not make the board grow.
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(visual, menuBoardStartScale * 1.15f, 0.15f))
        .Append(engine::Tween::Scale(visual, menuBoardStartScale, 0.08f));
}

void MenuPriceBoard::FirstButtonClickWithoutAd() {
    // This event goes first: MenuBoardManager raises the level in its handler, and the pay event
    // below then has the boards show the new price.
    MenuBoardPopupButton::onMenuBoardUpgraded.Invoke(landType);
    if (firstBuyButton) firstBuyButton->SetActive(false);
    onSetCustomerExtraPay.Invoke();
}
