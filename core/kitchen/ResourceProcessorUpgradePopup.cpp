/*
 * Turns a kitchen machine's saved level into live capacities and speed, and sells the next level.
 * SetProperties loads and clamps the level, then UpdateUI writes its values into the machine and
 * redraws the pad. Both purchase routes end in LevelUp, which saves the raised level and goes
 * through SetProperties again, so with a machine set `level` is a copy of the save. The player's
 * trigger contacts show and hide the button, and showing it redraws the pad as well.
 */
#include "core/kitchen/ResourceProcessorUpgradePopup.h"

#include <algorithm>

#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceProcessorUpgrades.h"
#include "core/kitchen/UpgradePadButton.h"
#include "core/service/Platform.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

PlatformType MachinePlatformType(const ResourceProcessorBase* machine) {
    return machine && machine->platform ? machine->platform->platformType : PlatformType::Burger;
}

}  // namespace

void ResourceProcessorUpgradePopup::Start() {
    // Taken before a pulse can run, so that CapacityTextAnim has the resting size to return to.
    if (capacityTextRect) capacityTextStartScale = capacityTextRect->transform->LocalScale();
    SetProperties();
}

int ResourceProcessorUpgradePopup::MaxLevel() const {
    return upgradeSettings ? upgradeSettings->GetMaxLevelForUpgrade()
                           : ResourceProcessorUpgrades::DefaultMaxLevel;
}

void ResourceProcessorUpgradePopup::SetProperties() {
    // The save is keyed by platform type and food tag, so machines with different foods on one
    // platform level up separately. Without a machine the level stays as it is.
    if (resourceProcessor) {
        const int saved = SaveManager::I()->LoadResourceProcessorLevel(
            MachinePlatformType(resourceProcessor.Get()), resourceProcessor->FoodTag());
        // A saved level past the last one (a shorter remote list, an edited file) is held at the
        // last.
        level = std::clamp(saved, 0, MaxLevel());
    }
    UpdateUI();
    platform = GetComponentInParent<Platform>();
}

void ResourceProcessorUpgradePopup::UpdateUI() {
    SetText(levelText, "Upgrade");
    SetText(adButtonLevelText, "Upgrade");
    // More than a redraw: this is where a level takes effect on the machine. Without settings the
    // machine keeps the values it has.
    if (resourceProcessor && upgradeSettings) {
        resourceProcessor->stack.resourceCapacity = upgradeSettings->GetResourceCapacity(level);
        resourceProcessor->stack.foodCapacity = upgradeSettings->GetFoodCapacity(level);
        resourceProcessor->processorSpeed = upgradeSettings->GetProcessorSpeed(level);
        resourceProcessor->UpdateResourceCapacityText();
    }
    auto setButton = [this](bool interactable) {
        if (upgradeButton) upgradeButton->interactable = interactable;
    };
    auto setAd = [this](bool shown) {
        if (buyWithAdButton) buyWithAdButton->SetActive(shown);
    };
    // Must come before the price lookup, which would still answer with a price at the last level.
    if (level >= MaxLevel()) {
        SetText(upgradeCostText, "Max");
        setButton(false);
        setAd(false);
        return;
    }
    const int price = GetUpgradeCost(level);
    const int wallet = Score::I()->score;
    setButton(wallet >= price);
    const bool firstBurger =
        MachinePlatformType(resourceProcessor.Get()) == PlatformType::Burger && level == 0;
    // With a price of 500, a wallet of 300 enables the ad and disables the button; a wallet of 500
    // does the reverse. The very first Burger upgrade offers no ad even when money is short.
    setAd(wallet < price && !firstBurger);
    SetText(upgradeCostText, upgrade_pad::PriceText(price));
}

int ResourceProcessorUpgradePopup::GetUpgradeCost(int atLevel) const {
    return upgradeSettings ? upgradeSettings->GetResourceProcessUpgradePrice(atLevel)
                           : ResourceProcessorUpgrades::DefaultPrice;
}

void ResourceProcessorUpgradePopup::LevelUp() {
    upgrade_pad::Pulse(upgradeButton.Get(), buttonAnim);
    CapacityTextAnim();
    level += 1;
    // Saved before SetProperties, which reloads the level from the save and would otherwise undo
    // the increment.
    if (resourceProcessor)
        SaveManager::I()->SaveResourceProcessorLevel(MachinePlatformType(resourceProcessor.Get()),
                                                     resourceProcessor->FoodTag(), level);
    SaveManager::I()->SavePurchase();
    SetProperties();
}

void ResourceProcessorUpgradePopup::UpgradeResourceProcessor() {
    if (level >= MaxLevel()) return;
    // Read before LevelUp, because the price belongs to the level being left.
    const int price = GetUpgradeCost(level);
    if (!Score::I()->CanPay(price)) return;
    Score::I()->DecreaseScore(price);
    LevelUp();
    Tracker::I()->Track(
        "resource_processor_upgraded",
        platform ? platform->platformType : MachinePlatformType(resourceProcessor.Get()));
}

// Grants the level without touching the score; the level cap still applies.
void ResourceProcessorUpgradePopup::UpgradeResourceProcessorWithAd() {
    if (level >= MaxLevel()) return;
    LevelUp();
}

void ResourceProcessorUpgradePopup::CapacityTextAnim() {
    if (!capacityTextRect) return;
    auto* t = capacityTextRect->transform;
    engine::Sequence pulse = engine::Sequence::Create();
    pulse.SetTarget(capacityTextRect->gameObject);
    // Both steps scale from the stored size, not the current one, so a pulse started during
    // another cannot make the text grow for good.
    pulse.Append(engine::Tween::Scale(t, capacityTextStartScale * 1.15f, 0.13f));
    pulse.Append(engine::Tween::Scale(t, capacityTextStartScale, 0.1f));
}

void ResourceProcessorUpgradePopup::OnTriggerEnter(engine::Collider* other) {
    if (other && other->CompareTag("Player")) ShowPopupButton();
}

void ResourceProcessorUpgradePopup::OnTriggerExit(engine::Collider* other) {
    if (other && other->CompareTag("Player")) HidePopupButton();
}

void ResourceProcessorUpgradePopup::ShowPopupButton() {
    if (!upgradeButton) return;
    // Zeroed before activation so the button does not flash at full size. The redraw follows
    // because the score may have changed since the last one.
    upgradeButton->transform->SetLocalScale(engine::Vector3::zero());
    UpdateUI();
    upgradeButton->gameObject->SetActive(true);
    upgrade_pad::Show(upgradeButton.Get(), uiShowHideSequence);
}

void ResourceProcessorUpgradePopup::HidePopupButton() {
    upgrade_pad::Hide(upgradeButton.Get(), uiShowHideSequence);
}
