/*
 * Shows and sells one waiter upgrade, either a speed with several levels or a money collect switch
 * with a single one. Levels live in UpgradeManager and prices in the WaiterUpgrades table, so the
 * row keeps no copy of either and SetProperties reads both afresh. Purchase raises the level,
 * takes the money, saves, announces the change and then redraws this row and its siblings. The row
 * also redraws when it is enabled and when the waiter panel of its platform type opens.
 */
#include "growth/upgrades/ReceptionUpgradeItemHolder.h"

#include "ads/WaiterUpgradeRewardedButton.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/ScriptableBase.h"
#include "core/UpgradeManager.h"
#include "core/WaiterUpgrades.h"
#include "growth/Land.h"
#include "growth/Reception.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "growth/upgrades/UpgradeText.h"
#include "platform/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

const WaiterUpgrades& ReceptionUpgradeItemHolder::Table() const {
    return waiterUpgrades ? *waiterUpgrades : *ScriptableBase::Load<WaiterUpgrades>();
}

void ReceptionUpgradeItemHolder::OnEnable() {
    panelHandle = Reception::onWaiterPanelOpen.Subscribe(
        this, [this](PlatformType type) { SetPropertiesWhenWaiterPanelOpen(type); });
    SetProperties();
}

void ReceptionUpgradeItemHolder::OnDisable() {
    // Paired with OnEnable, so a disabled row gets no panel events and catches up through
    // SetProperties when it is enabled again.
    Reception::onWaiterPanelOpen.Unsubscribe(panelHandle);
}

LandType ReceptionUpgradeItemHolder::LandTypeOf() const {
    return land ? land->landType : LandType::BurgerLand;
}

int ReceptionUpgradeItemHolder::Level() const {
    const UpgradeManager* levels = UpgradeManager::I();
    return upgradeType == WaiterUpgradeItemType::ExtraSpeed
               ? levels->GetWaiterSpeedUpgradeLevel(LandTypeOf(), platformType)
               : levels->GetWaiterMoneyCollectUpgradeLevel(LandTypeOf(), platformType);
}

bool ReceptionUpgradeItemHolder::IsAtLastLevel() const {
    // Money collect is a switch: level -1 is off and level 0 is already the last.
    if (upgradeType == WaiterUpgradeItemType::MoneyCollect) return Level() >= 0;
    // Levels count from 0, so a table of 4 speeds ends at level 3.
    return Level() >= static_cast<int>(Table().extraSpeedLevels.size()) - 1;
}

int ReceptionUpgradeItemHolder::PriceAfter(int level) const {
    return upgradeType == WaiterUpgradeItemType::ExtraSpeed
               ? Table().GetExtraSpeed(level + 1).buyPrice
               : Table().GetMoneyCollectUpgrade(level + 1, platformType).buyPrice;
}

void ReceptionUpgradeItemHolder::SetProperties() {
    const int level = Level();
    const bool speed = upgradeType == WaiterUpgradeItemType::ExtraSpeed;
    // Must come before the reads of level + 1 below, which would otherwise run past the table.
    if (IsAtLastLevel()) {
        ShowMaxed(speed ? upgrade_text::F2(Table().GetExtraSpeed(level).extraSpeed) : "Enabled");
        return;
    }
    if (upgradeFromTo)
        upgradeFromTo->text =
            speed ? upgrade_text::FromTo(Table().GetExtraSpeed(level).extraSpeed,
                                         Table().GetExtraSpeed(level + 1).extraSpeed)
                  : "Disabled";
    ShowForSale(PriceAfter(level));
}

void ReceptionUpgradeItemHolder::ShowForSale(int price) {
    Score* wallet = Score::I();
    // The ad price is derived from the money price and handed to the ad button, so both offers
    // follow the same table row.
    const int adPrice = wallet->AdPrice(price);
    if (upgradeCostText) upgradeCostText->text = "$" + std::to_string(price);
    if (upgradeWithAdCostText) upgradeWithAdCostText->text = "$" + std::to_string(adPrice);
    if (upgradeButton) upgradeButton->interactable = wallet->CanPay(price);
    if (upgradeWithAdButton) {
        upgradeWithAdButton->price = adPrice;
        upgradeWithAdButton->SetButtonInteractable();
    }
}

void ReceptionUpgradeItemHolder::ShowMaxed(const std::string& values) {
    if (upgradeButton) {
        upgradeButton->interactable = false;
        // The button stays visible at the last level, only faded and moved to height 0 with its x
        // kept, while the ad button is hidden.
        if (auto* picture = upgradeButton->GetComponent<engine::Image>())
            picture->color = engine::Color{1, 1, 1, MaxedButtonAlpha};
        if (auto* rect = upgradeButton->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, 0.0f});
    }
    if (upgradeFromTo) upgradeFromTo->text = values;
    if (upgradeCostText) upgradeCostText->text = "Max";
    if (upgradeWithAdButton) upgradeWithAdButton->gameObject->SetActive(false);
}

void ReceptionUpgradeItemHolder::SetPropertiesWhenWaiterPanelOpen(PlatformType type) {
    if (type == platformType) SetProperties();
}

void ReceptionUpgradeItemHolder::Purchase(WaiterUpgradeItemType type, bool withAd) {
    // The button handlers name a fixed upgrade type, so a handler wired to the wrong row is
    // refused here before anything is charged.
    if (type != upgradeType) {
        engine::Log::Warning(
            "ReceptionUpgradeItemHolder: a row of another upgrade was asked to buy");
        return;
    }
    // Past the table a level would read as speed 0 and price 0.
    if (IsAtLastLevel()) return;
    Score* wallet = Score::I();
    // Only the plain money purchase is held to the full price; the ad purchase is charged the ad
    // price further down.
    if (!withAd && !wallet->CanPay(PriceAfter(Level()))) return;
    ButtonClickAnimation();
    UpgradeManager* levels = UpgradeManager::I();
    const bool speed = upgradeType == WaiterUpgradeItemType::ExtraSpeed;
    if (speed)
        levels->IncreaseWaiterSpeedUpgradeLevel(LandTypeOf(), platformType);
    else
        levels->IncreaseWaiterMoneyCollectUpgrade(LandTypeOf(), platformType);
    // Read back after the raise, so level is now the one just bought and its price is the one
    // after level - 1. Going from level 1 to 2 charges PriceAfter(1), the price of row 2, the same
    // figure that was checked before the raise.
    const int level = Level();
    const int price = PriceAfter(level - 1);
    wallet->DecreaseScore(withAd ? wallet->AdPrice(price) : price);
    // The waiter's level and the wallet that paid for it, in one write.
    SaveManager::I()->SavePurchase();
    // Sent after the save, so listeners that read the level or the wallet find the finished
    // purchase.
    ShopUpgrade::onPlatformUpgradeHappen.Invoke(
        UpgradeManager::GetSaveKey(
            speed ? SaveManager::WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM
                  : SaveManager::WAITER_MONEY_COLLECT_UPGRADE_LEVEL_PER_PLATFORM),
        platformType, level);
    SetProperties();
    // The money spent may have put the neighbouring rows out of reach, so their buttons are worked
    // out again.
    CheckOtherHolderPrices();
}

void ReceptionUpgradeItemHolder::ButtonClickAnimation() {
    if (upgradeButton) upgrade_text::PunchButton(upgradeButton->transform);
}

void ReceptionUpgradeItemHolder::CheckOtherHolderPrices() {
    upgrade_text::RefreshSiblings(this);
}
