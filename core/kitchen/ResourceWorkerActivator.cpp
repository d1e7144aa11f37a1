/*
 * Runs the pad where a worker is bought and then made faster. Start loads the saved level and
 * purchase, binds the one button to either ActivateWorker or UpgradeWorker, and sets a worker
 * bought earlier going again. The paid paths check the wallet, charge it and apply the change;
 * UpgradeWithAdButton raises the level or buys without charging. After a change UpdateButtonUI has
 * to run again, because labels, price and ad button are derived from the wallet, the level and
 * isActive.
 */
#include "core/kitchen/ResourceWorkerActivator.h"

#include <algorithm>

#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/kitchen/ResourceWorker.h"
#include "core/kitchen/UpgradePadButton.h"
#include "core/service/Platform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

int Wallet() {
    return Score::I()->score;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

// Saves are keyed by the platform of the worker when it has one; the pad's own type is the
// fallback.
PlatformType ResourceWorkerActivator::WorkerPlatformType() const {
    return worker && worker->platform ? worker->platform->platformType : platformType;
}

// With speeds 2, 3 and 4, level 1 gives 3 and level 5 is held at 4; a negative level counts as 0.
void ResourceWorkerActivator::ApplySpeed() {
    if (!worker || !worker->agent || workerSpeedUpgrades.empty()) return;
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(std::max(worker->level, 0)),
                                             workerSpeedUpgrades.size() - 1);
    worker->agent->speed = workerSpeedUpgrades[index];
}

// Old listeners go first, otherwise a click after the purchase would run ActivateWorker as well as
// UpgradeWorker.
void ResourceWorkerActivator::BindButton(bool bought) {
    if (!upgradeButton) return;
    upgradeButton->onClick.RemoveAllListeners();
    if (bought)
        upgradeButton->onClick.AddListener(this, [this] { UpgradeWorker(); });
    else
        upgradeButton->onClick.AddListener(this, [this] { ActivateWorker(); });
}

void ResourceWorkerActivator::Start() {
    if (auto* owner = GetComponentInParent<Platform>()) platformType = owner->platformType;
    if (!worker) {
        UpdateButtonUI();
        return;
    }
    // A saved level past the price list (an edited file, a shorter list) is held at the last level.
    worker->level =
        std::clamp(SaveManager::I()->LoadResourceWorkerLevel(WorkerPlatformType()), 0, MaxLevel());
    ApplySpeed();
    worker->isActive = SaveManager::I()->LoadActiveResourceWorker(WorkerPlatformType());
    BindButton(worker->isActive);
    if (worker->isActive) worker->ActivateThisWorker();
    UpdateButtonUI();
}

// The ad button stands in for a short wallet: at an upgrade price of 100, a wallet of 99 shows the
// ad and disables the pad button, and 100 does the reverse. At the last level both are off, and
// the early return there keeps the price lookup below inside the list.
void ResourceWorkerActivator::UpdateButtonUI() {
    const int wallet = Wallet();
    const bool bought = worker && worker->isActive;
    auto setButton = [this](bool interactable) {
        if (upgradeButton) upgradeButton->interactable = interactable;
    };
    auto setAd = [this](bool shown) {
        if (buyWithAdButton) buyWithAdButton->SetActive(shown);
    };
    if (bought) {
        SetText(levelText, "Upgrade");
        SetText(adButtonLevelText, "Upgrade");
        if (worker->level >= MaxLevel()) {
            SetText(upgradeCostText, "Max");
            setButton(false);
            setAd(false);
            return;
        }
        const int price = workerUpgradePrices[static_cast<std::size_t>(worker->level)];
        SetText(upgradeCostText, upgrade_pad::PriceText(price));
        setButton(wallet >= price);
        setAd(wallet < price);
        return;
    }
    SetText(levelText, "Activate");
    SetText(adButtonLevelText, "Activate");
    SetText(upgradeCostText, upgrade_pad::PriceText(activateCost));
    setButton(wallet >= activateCost);
    // On a Burger platform the first purchase is not offered for an ad.
    setAd(wallet < activateCost && platformType != PlatformType::Burger);
}

// Shared by the paid and the ad purchase; the caller has checked the worker and done any charging.
// ActivateThisWorker sets isActive, so it has to come before UpdateButtonUI, which would otherwise
// still show the activation price.
void ResourceWorkerActivator::Buy() {
    worker->ActivateThisWorker();
    SaveManager::I()->SaveResourceWorker(WorkerPlatformType());
    SaveManager::I()->SavePurchase();
    BindButton(true);
    UpdateButtonUI();
    upgrade_pad::Pulse(upgradeButton.Get(), buttonAnim);
    SoundAndParticle();
}

void ResourceWorkerActivator::ActivateWorker() {
    // The button's state may be stale: the wallet is asked again here.
    if (!worker || worker->isActive || !Score::I()->CanPay(activateCost)) return;
    // Charged before Buy, so that the refresh inside it sees the reduced wallet.
    Score::I()->DecreaseScore(activateCost);
    Buy();
    if (activateParticle) activateParticle->SetActive(true);
    Tracker::I()->Track("resource_worker_activated", platformType);
}

void ResourceWorkerActivator::UpgradeWorker() {
    if (!worker || !worker->isActive || worker->level >= MaxLevel()) return;
    // Read before the level rises: with prices 50 and 80, going from level 0 to 1 costs 50, and
    // level 2 is the last.
    const int price = workerUpgradePrices[static_cast<std::size_t>(worker->level)];
    if (!Score::I()->CanPay(price)) return;
    Score::I()->DecreaseScore(price);
    upgrade_pad::Pulse(upgradeButton.Get(), buttonAnim);
    worker->level += 1;
    ApplySpeed();
    UpdateButtonUI();
    Tracker::I()->Track("resource_worker_upgraded", platformType);
    SoundAndParticle();
    SaveManager::I()->SaveResourceWorkerLevel(WorkerPlatformType(), worker->level);
    SaveManager::I()->SavePurchase();
}

void ResourceWorkerActivator::UpgradeWithAdButton() {
    if (!worker) return;
    if (!worker->isActive) {
        Buy();
        return;
    }
    if (worker->level >= MaxLevel()) return;
    upgrade_pad::Pulse(upgradeButton.Get(), buttonAnim);
    worker->level += 1;
    ApplySpeed();
    UpdateButtonUI();
    SoundAndParticle();
    SaveManager::I()->SaveResourceWorkerLevel(WorkerPlatformType(), worker->level);
    SaveManager::I()->SavePurchase();
}

void ResourceWorkerActivator::SoundAndParticle() {
    onWorkerUpgraded.Invoke();
    if (workerUpgradeParticle) {
        // Switching the object off and on again restarts an effect that is still active from the
        // last upgrade.
        workerUpgradeParticle->SetActive(false);
        workerUpgradeParticle->SetActive(true);
    }
}

void ResourceWorkerActivator::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    // Looked up, never created: a scene without a tutorial has no arrow to hide.
    if (const Tutorial* tutorial = engine::FindObjectOfType<Tutorial>(true))
        if (engine::GameObject* arrow = tutorial->resourceWorkerArrow.Get())
            arrow->SetActive(false);
    ShowPopupButton();
}

void ResourceWorkerActivator::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    HidePopupButton();
}

void ResourceWorkerActivator::ShowPopupButton() {
    if (!upgradeButton) return;
    // Scaled to zero before it is activated, so the button grows from nothing instead of flashing
    // at its old size. The refresh that follows is needed because the wallet may have changed
    // since the last visit.
    upgradeButton->transform->SetLocalScale(engine::Vector3::zero());
    UpdateButtonUI();
    upgradeButton->gameObject->SetActive(true);
    upgrade_pad::Show(upgradeButton.Get(), uiShowHideSequence);
}

void ResourceWorkerActivator::HidePopupButton() {
    upgrade_pad::Hide(upgradeButton.Get(), uiShowHideSequence);
}
