#include "app/RewardStationAutopilot.h"

#include "ads/AdManager.h"
#include "ads/RewardedAdButtonBase.h"
#include "core/Score.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "rewards/OfflineBonus.h"
#include "rewards/WheelOfFortuneManager.h"

namespace app {
namespace {

bool claimedThisVisit = false;
// The rewarded spin asked for on this visit; its result, not a timer, decides
// whether a spin comes (simulated ads run for tens of seconds).
engine::Ref<RewardedAdButtonBase> adAsked;
bool askedThisVisit = false;

bool Pressable(const engine::Button* button) {
    return button && button->gameObject->ActiveInHierarchy() && button->IsInteractable();
}

// The rewarded button's own button, where the scene left its field unset.
engine::Button* ButtonOf(const RewardedAdButtonBase* rewarded) {
    if (!rewarded) return nullptr;
    if (engine::Button* button = rewarded->button.Get()) return button;
    return const_cast<RewardedAdButtonBase*>(rewarded)->GetComponent<engine::Button>();
}

// Pressable and ready to show an ad (it is forced off or spins otherwise).
bool Usable(const RewardedAdButtonBase* rewarded) {
    return rewarded && !rewarded->forceNonInteractable && Pressable(ButtonOf(rewarded));
}

// The rewarded spin button of the panel the wheel shows in its mode.
RewardedAdButtonBase* SpinAdButton(const WheelOfFortuneManager* wheel) {
    engine::GameObject* panel = wheel->CurrentSpinPanel();
    if (!panel) return nullptr;
    for (auto* b : panel->GetComponentsInChildren<RewardedAdButtonBase>(true)) return b;
    return nullptr;
}

bool SpinReady(const WheelOfFortuneManager* wheel) {
    if (!wheel->isOnlyAd && wheel->freeSpinButton && wheel->freeSpinButton->interactable)
        return true;
    // The ad button refreshes only while its panel is open, so the ad layer
    // says whether an ad spin can be had.
    const RewardedAdButtonBase* ad = SpinAdButton(wheel);
    return ad && ButtonOf(ad) && !ad->forceNonInteractable && ad->gameObject->ActiveSelf() &&
           AdManager::I()->IsRewardedVideoAvailable() && Score::I()->CanPay(ad->price);
}

}  // namespace

bool PlanWheel(engine::Vector3 from, engine::Vector3& where) {
    (void)from;
    const auto* wheel = engine::FindObjectOfType<WheelOfFortuneManager>();
    if (!wheel || wheel->isPanelOpen || wheel->IsSpinning() || !SpinReady(wheel)) return false;
    where = wheel->transform->Position();
    return true;
}

void TapWheel(autopilot::Held<WheelOfFortuneManager>& found) {
    // The flag first: the wheel is shown seldom.
    auto* wheel = WheelOfFortuneManager::isWheelActive ? found.Get() : nullptr;
    if (!wheel) {
        claimedThisVisit = false;
        askedThisVisit = false;
        adAsked.Reset();
        return;
    }
    if (Pressable(wheel->claimPrizeButton.Get())) {
        wheel->claimPrizeButton->Click();
        claimedThisVisit = true;
        return;
    }
    // An ad still playing, or the spin it paid for, ends in the claim panel.
    if (const RewardedAdButtonBase* ad = adAsked.Get(); ad && ad->IsAwaitingResult()) return;
    if (wheel->IsSpinning()) return;
    engine::GameObject* panel = wheel->CurrentSpinPanel();
    if (!panel || !panel->ActiveInHierarchy()) return;
    if (!claimedThisVisit) {
        if (!wheel->isOnlyAd && Pressable(wheel->freeSpinButton.Get())) {
            wheel->freeSpinButton->Click();
            return;
        }
        // One ad asked for per visit; a skipped or failed one closes the wheel.
        if (RewardedAdButtonBase* ad = SpinAdButton(wheel); !askedThisVisit && Usable(ad)) {
            askedThisVisit = true;
            ButtonOf(ad)->Click();
            if (ad->IsAwaitingResult()) adAsked = ad;
            return;
        }
    }
    for (auto* button : panel->GetComponentsInChildren<engine::Button>())
        if (button->gameObject->name == "CloseButton" && Pressable(button)) {
            button->Click();
            return;
        }
}

void TapOfflineBonus() {
    TapOfflineBonus(engine::FindObjectOfType<OfflineBonus>());
}

void TapOfflineBonus(const OfflineBonus* offline) {
    if (!offline || !offline->offlineBonusPanel || !offline->offlineBonusPanel->ActiveInHierarchy())
        return;
    for (auto* button : offline->offlineBonusPanel->GetComponentsInChildren<engine::Button>())
        if (button->gameObject->name == "CollectButton" && Pressable(button)) {
            button->Click();
            return;
        }
}

void ResetWheelVisit() {
    claimedThisVisit = false;
    askedThisVisit = false;
    adAsked = nullptr;
}

}  // namespace app
