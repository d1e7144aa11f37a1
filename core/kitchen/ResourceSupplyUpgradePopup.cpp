/*
 * Sells capacity levels for the supply area of the taker's platform type. A purchase checks the
 * last level and the price, takes the money, then LevelUp saves the new level and redraws the pad.
 * The pad does not call the truck to apply it: the truck's capacity lookups read the saved level,
 * so saving is what makes a purchase count.
 */
#include "core/kitchen/ResourceSupplyUpgradePopup.h"

#include <algorithm>

#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/UpgradePadButton.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

// Selects the save entry and the remote price list; without a taker both are Burger's.
PlatformType ResourceSupplyUpgradePopup::Type() const {
    return resourceTaker ? resourceTaker->platformType : PlatformType::Burger;
}

void ResourceSupplyUpgradePopup::Start() {
    SetProperties();
}

void ResourceSupplyUpgradePopup::SetProperties() {
    // A saved level past the last one is held at the last.
    level = std::clamp(SaveManager::I()->LoadResourceSupplyLevel(Type()), 0,
                       ResourceSupplyTruck::GetMaxLevelForUpgrades(Type()));
    UpdateUI();
}

void ResourceSupplyUpgradePopup::UpdateUI() {
    const PlatformType type = Type();
    SetText(levelText, "Upgrade");
    SetText(adButtonLevelText, "Upgrade");
    // Comes before the price lookup, which answers 0 past the last level and would show a free
    // upgrade.
    if (level >= ResourceSupplyTruck::GetMaxLevelForUpgrades(type)) {
        SetText(upgradeCostText, "Max");
        if (upgradeButton) upgradeButton->interactable = false;
        if (buyWithAdButton) buyWithAdButton->SetActive(false);
    } else {
        const int price = ResourceSupplyTruck::GetSupplyUpgradePrice(type, level);
        const int wallet = Score::I()->score;
        // At a price of 100, a wallet of 60 disables the button and offers the ad, except for
        // Burger's first level; a wallet of 100 enables the button and hides the ad.
        if (upgradeButton) upgradeButton->interactable = wallet >= price;
        if (buyWithAdButton)
            buyWithAdButton->SetActive(wallet < price &&
                                       !(type == PlatformType::Burger && level == 0));
        SetText(upgradeCostText, upgrade_pad::PriceText(price));
    }
    // Runs at the last level too, since the purchase that reaches it also changes the capacity.
    if (resourceTaker) resourceTaker->UpdateCapacityText(type);
}

void ResourceSupplyUpgradePopup::LevelUp() {
    upgrade_pad::Pulse(upgradeButton.Get(), buttonAnim);
    level += 1;
    // Saved before UpdateUI has the taker refresh its capacity text.
    SaveManager::I()->SaveResourceSupplyLevel(Type(), level);
    SaveManager::I()->SavePurchase();
    UpdateUI();
}

void ResourceSupplyUpgradePopup::UpgradeResourceSupply() {
    if (level >= ResourceSupplyTruck::GetMaxLevelForUpgrades(Type())) return;
    // The price of the level being left, so it is read before LevelUp.
    const int price = ResourceSupplyTruck::GetSupplyUpgradePrice(Type(), level);
    if (!Score::I()->CanPay(price)) return;
    Score::I()->DecreaseScore(price);
    LevelUp();
    Tracker::I()->Track("resource_supply_upgraded");
}

// Skips the score and the tracked event, but keeps the level cap.
void ResourceSupplyUpgradePopup::UpgradeResourceSupplyWithAd() {
    if (level >= ResourceSupplyTruck::GetMaxLevelForUpgrades(Type())) return;
    LevelUp();
}

void ResourceSupplyUpgradePopup::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag("Player")) ShowPopupButton();
}

void ResourceSupplyUpgradePopup::OnTriggerExit(engine::Collider* other) {
    if (other && other->CompareTag("Player")) HidePopupButton();
}

void ResourceSupplyUpgradePopup::ShowPopupButton() {
    if (!upgradeButton) return;
    // Shrunk before activation so it is not seen at full size; UpdateUI then matches it to the
    // current score.
    upgradeButton->transform->SetLocalScale(engine::Vector3::zero());
    upgradeButton->gameObject->SetActive(true);
    UpdateUI();
    upgrade_pad::Show(upgradeButton.Get(), uiShowHideSequence);
}

void ResourceSupplyUpgradePopup::HidePopupButton() {
    upgrade_pad::Hide(upgradeButton.Get(), uiShowHideSequence);
}
