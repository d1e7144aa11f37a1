/*
 * Runs a rewarded ad button from click to reward. SetButtonInteractable decides whether the button
 * can be pressed, and runs again on waking, on enabling and when an ad has loaded. A click
 * attaches a result handler, asks AdManager for an ad and tracks the click; the result then
 * reaches RewardedAdResultCallback, which calls the matching subclass hook and detaches the
 * handler. resultHandle is the shared state: while it is set, the button counts as waiting for a
 * result.
 */
#include "ads/RewardedAdButtonBase.h"

#include <exception>
#include <utility>

#include "ads/AdManager.h"
#include "ads/Tracker.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "core/Score.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

// The event handles are left out on purpose: a copied resultHandle would make the copy report that
// it awaits a result it never asked for.
RewardedAdButtonBase::RewardedAdButtonBase(const RewardedAdButtonBase& other)
    : engine::Component(other),
      price(other.price),
      spinner(other.spinner),
      forceNonInteractable(other.forceNonInteractable) {}

void RewardedAdButtonBase::Awake() {
    button = GetComponent<engine::Button>();
    if (button) clickHandle = button->onClick.AddListener(this, [this] { OnButtonClick(); });
    SetButtonInteractable();
    loadedHandle = QLAdvertisementManager::OnQuilloAdsRewardedVideoLoadedEvent.Subscribe(
        this, [this](const std::string& network) { EnableWhenRewardedReady(network); });
}

void RewardedAdButtonBase::OnEnable() {
    SetButtonInteractable();
}

void RewardedAdButtonBase::OnDestroy() {
    QLAdvertisementManager::OnQuilloAdsRewardedVideoLoadedEvent.Unsubscribe(loadedHandle);
    DetachResultHandler();
}

void RewardedAdButtonBase::EnableWhenRewardedReady(const std::string& /*network*/) {
    SetButtonInteractable();
}

void RewardedAdButtonBase::SetButtonInteractable() {
    // The forced-off state wins over ad availability and price, so a loaded ad cannot switch the
    // button back on.
    if (!button || forceNonInteractable) return;
    if (AdManager::I()->IsRewardedVideoAvailable()) {
        // With a price of 100, a wallet that cannot pay 100 keeps the button off although an ad is
        // ready; the spinner goes away in both cases.
        button->interactable = Score::I()->CanPay(price);
        if (spawnedSpinner) engine::Destroy(spawnedSpinner.Get());
        spawnedSpinner.Reset();
        return;
    }
    button->interactable = false;
    // Repeated calls while no ad is ready keep the one spinner instead of stacking copies.
    if (spawnedSpinner || !spinner) return;
    engine::GameObject* copy = engine::Instantiate(spinner.Get(), button->transform);
    if (!copy) return;
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0, 0});
    spawnedSpinner = copy;
}

void RewardedAdButtonBase::SetForceNonInteractable() {
    forceNonInteractable = true;
    // This may run before Awake has bound the button, so it is looked up here too.
    if (!button) button = GetComponent<engine::Button>();
    if (button) button->interactable = false;
}

void RewardedAdButtonBase::RemoveForceNonInteractable() {
    forceNonInteractable = false;
    SetButtonInteractable();
}

void RewardedAdButtonBase::OnButtonClick() {
    if (!Score::I()->CanPay(price)) {
        engine::Log::Info("You can't click RewardedAdButton " + ClassName() + ", need " +
                          std::to_string(price) + " money");
        return;
    }
    // Attached before asking, in case a result comes at once; a click that
    // asked for nothing leaves the handler as it was, so this button does not
    // take the reward of an ad another button starts.
    const bool wasAwaiting = IsAwaitingResult();
    AttachResultHandler();
    if (!AdManager::I()->ShowRewarded() && !wasAwaiting) DetachResultHandler();
    // The click is tracked even when no ad was shown.
    TrackClickedEvent();
}

void RewardedAdButtonBase::AttachResultHandler() {
    QLAdvertisementManager* wrapper = QLAdvertisementManager::Live();
    if (!wrapper) return;
    // Dropping the old subscription first keeps a second click from delivering one result twice.
    DetachResultHandler();
    // Owner-bound: a button destroyed while its ad plays gets nothing.
    resultHandle = wrapper->rewardedAdResultCallback.Subscribe(
        this, [this](QLRewardedAdResult result) { RewardedAdResultCallback(result); });
}

void RewardedAdButtonBase::DetachResultHandler() {
    if (!resultHandle) return;
    if (QLAdvertisementManager* wrapper = QLAdvertisementManager::Live())
        wrapper->rewardedAdResultCallback.Unsubscribe(resultHandle);
    resultHandle = {};
}

void RewardedAdButtonBase::RewardedAdResultCallback(QLRewardedAdResult result) {
    try {
        switch (result) {
            case QLRewardedAdResult::Failed:
                engine::Log::Info("failed");
                OnRewardedFailed();
                break;
            case QLRewardedAdResult::Skipped:
                engine::Log::Info("skipped");
                OnRewardedSkipped();
                break;
            case QLRewardedAdResult::Finished:
                engine::Log::Info("finished");
                // Tracked before the grant: if OnRewardedFinished throws, the completion has been
                // sent but the grant is not counted.
                TrackCompletedEvent();
                OnRewardedFinished();
                ++grants[ClassName()];
                break;
            default:
                // For other results the handler stays attached, so a later final result still
                // arrives.
                OnRewardedCallback();
                return;
        }
    } catch (const std::exception& error) {
        engine::Log::Error(ClassName() + " rewarded ad handler failed: " + error.what());
    } catch (...) {
        engine::Log::Error(ClassName() + " rewarded ad handler failed");
    }
    // Reached after a caught exception as well, so a failing hook cannot leave the button waiting.
    DetachResultHandler();
    OnRewardedCallback();
}

void RewardedAdButtonBase::TrackClickedEvent() {
    TrackEvent(GetClickedEventName());
}

void RewardedAdButtonBase::TrackCompletedEvent() {
    TrackEvent(GetCompletedEventName());
}

void RewardedAdButtonBase::TrackEvent(const std::string& eventName) const {
    if (std::optional<Params> parameters = EventParameters())
        Tracker::I()->Track(eventName, std::move(*parameters));
    else
        Tracker::I()->Track(eventName);
}
