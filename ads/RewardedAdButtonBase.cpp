#include "ads/RewardedAdButtonBase.h"

#include <exception>

#include "ads/AdManager.h"
#include "ads/Tracker.h"
#include "core/Score.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

RewardedAdButtonBase::RewardedAdButtonBase(const RewardedAdButtonBase& other)
    : engine::Component(other),
      price(other.price),
      spinner(other.spinner),
      forceNonInteractable(other.forceNonInteractable) {}

void RewardedAdButtonBase::Awake() {
    button = GetComponent<engine::Button>();
    if (button) clickHandle = button->onClick.AddListener(this, [this] { OnButtonClick(); });
    SetButtonInteractable();
}

void RewardedAdButtonBase::OnEnable() {
    SetButtonInteractable();
}

void RewardedAdButtonBase::SetButtonInteractable() {
    if (!button || forceNonInteractable) return;
    if (AdManager::I()->IsRewardedVideoAvailable()) {
        button->interactable = Score::I()->CanPay(price);
        if (spawnedSpinner) engine::Destroy(spawnedSpinner.Get());
        spawnedSpinner.Reset();
        return;
    }
    button->interactable = false;
    if (spawnedSpinner || !spinner) return;
    engine::GameObject* copy = engine::Instantiate(spinner.Get(), button->transform);
    if (!copy) return;
    if (auto* rect = copy->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition({0, 0});
    spawnedSpinner = copy;
}

void RewardedAdButtonBase::SetForceNonInteractable() {
    forceNonInteractable = true;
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
    AdManager::I()->ShowRewarded();
    TrackClickedEvent();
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
                TrackCompletedEvent();
                OnRewardedFinished();
                break;
            default:
                OnRewardedCallback();
                return;
        }
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("rewarded ad handler failed: ") + error.what());
    }
    OnRewardedCallback();
}

void RewardedAdButtonBase::TrackClickedEvent() {
    Tracker::I()->Track(GetClickedEventName());
}

void RewardedAdButtonBase::TrackCompletedEvent() {
    Tracker::I()->Track(GetCompletedEventName());
}
