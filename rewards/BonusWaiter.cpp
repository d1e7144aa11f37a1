/*
 * Runs a timed hire on top of the ordinary waiter. Start settles the hire length, records the
 * stand's pose and shows the offer; Activate then begins a hire, either new or resumed by Load,
 * and Update counts `duration` down. At zero the idle state calls OnDurationExpired, which
 * schedules Reset to bring back the stand and the offer. The save key lives from the hire to
 * Reset, and its presence is what makes Load resume after a restart.
 */
#include "rewards/BonusWaiter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "ads/BonusWaiterRewardedPopupButton.h"
#include "core/RemoteConfigUtils.h"
#include "core/service/PlatformBase.h"
#include "core/service/WaiterStateMachine.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Text.h"

namespace {

// The name by which a pending Reset is found and cancelled.
constexpr const char* kResetInvoke = "BonusWaiterReset";

// A real number as the shortest text that reads back the same (3, 1.5, 0.75).
std::string ShortestNumber(float value) {
    // The shortest form of any float fits in 32 characters, so the result's error code is not
    // checked.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole minutes and the seconds left over: "01:15m" for 75 s.
std::pair<int, int> CountdownParts(float seconds) {
    return {static_cast<int>(std::floor(seconds / 60.0f)),
            static_cast<int>(std::floor(std::fmod(seconds, 60.0f)))};
}

std::string Countdown(std::pair<int, int> parts) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02dm", parts.first, parts.second);
    return buffer;
}

}  // namespace

std::string BonusWaiter::GetActivateSaveKey() const {
    // Without a platform the Burger key is used, and so that type's saved hire.
    const PlatformType type = platform ? platform->platformType : PlatformType::Burger;
    return EnumName(type) + "_BonusWaiterActivateTime";
}

void BonusWaiter::Start() {
    if (auto remote =
            RemoteConfigUtils::GetRemoteJSONValue<BonusWaiterRemoteConfig>(RemoteDocument)) {
        // A hire of no time would sell an ad for nothing.
        if (remote->duration > 0.0f)
            duration = remote->duration;
        else
            engine::Log::Warning("BonusWaiter: the remote duration must be positive; keeping " +
                                 ShortestNumber(duration) + " s");
    }
    // Set before Waiter::Start() runs, because the state machine is to wait for Activate.
    activateStateMachineOnStart = false;
    initialPos = transform->Position();
    initialRot = transform->Rotation();
    // Copied after the remote value has been applied, so Reset and Load work with the length in
    // force.
    initialDuration = duration;
    StartCoroutine(Load());
    // A duration of 90 s is offered as "1.5min".
    ShowHireOffer(duration >= 60.0f ? duration / 60.0f : 1.0f);
    Waiter::Start();
}

void BonusWaiter::Update() {
    Waiter::Update();
    if (!activated) return;
    // Stops at exactly zero, which DurationExpired() accepts and the label can show.
    duration = std::max(duration - engine::Time::deltaTime, 0.0f);
    if (!popupText) return;
    // The label changes once a second: the text is built only then.
    const std::pair<int, int> parts = CountdownParts(duration);
    // The text is compared too: ShowHireOffer writes the same label, and a new hire could begin at
    // the very countdown shown last.
    if (parts != shownCountdown_ || popupText->text != shownText_) {
        shownText_ = Countdown(parts);
        shownCountdown_ = parts;
        popupText->text = shownText_;
    }
}

void BonusWaiter::Activate(bool playSound, bool saveActivateTime) {
    if (saveActivateTime) {
        // Saves the moment of hiring, not the time left, so time spent with the game closed counts
        // as used.
        engine::SaveFile().Save(GetActivateSaveKey(), engine::Clock::Now());
        ++hiresThisRun;
    }
    if (popupRewardedButton) popupRewardedButton->SetForceNonInteractable();
    activated = true;
    if (stateMachine) stateMachine->Start();
    if (agent) agent->SetEnabled(true);
    if (activateParticle) activateParticle->SetActive(true);
    if (playSound) onBonusWaiterActivated.Invoke();
}

void BonusWaiter::OnDurationExpired() {
    // Repeated calls during the delay do not schedule a second Reset.
    if (!IsInvoking(kResetInvoke))
        Invoke(
            kResetInvoke, [this] { Reset(); }, ResetDelaySeconds);
}

void BonusWaiter::Reset() {
    // Keeps a direct call from being followed by the scheduled one.
    CancelInvoke(kResetInvoke);
    activated = false;
    // Also makes DurationExpired() false again for the next hire.
    duration = initialDuration;
    // Switched off before the move, so the agent does not steer the transform while it is put
    // back.
    if (agent) agent->SetEnabled(false);
    transform->SetPosition(initialPos);
    transform->SetRotation(initialRot);
    if (activateParticle) activateParticle->SetActive(false);
    ClearAllFoodOnTray();
    ShowHireOffer(duration / 60.0f);
    if (popupRewardedButton) popupRewardedButton->RemoveForceNonInteractable();
    SetWalking(false);
    // Without this a restart would find the finished hire again.
    engine::SaveFile().DeleteKey(GetActivateSaveKey());
}

engine::Routine BonusWaiter::Load() {
    const std::string key = GetActivateSaveKey();
    if (!engine::SaveFile().KeyExists(key)) co_return;
    co_await engine::WaitForSecondsRealtime(LoadDelaySeconds);
    // Hired meanwhile through the button: that hire stands.
    if (activated) co_return;
    const std::optional<engine::DateTime> started =
        engine::SaveFile().TryLoad<engine::DateTime>(key);
    // A key whose value cannot be read is dropped, so it is not tried at every start.
    if (!started) {
        engine::SaveFile().DeleteKey(key);
        co_return;
    }
    const engine::DateTime now = engine::Clock::Now();
    const double elapsed = (now - *started).TotalSeconds();
    // No hire is running yet, so `duration` still holds the full length. Of 120 s, a hire begun 45
    // s ago resumes with 75 s; one begun 120 s ago or earlier is over.
    if (elapsed >= duration) {
        engine::SaveFile().DeleteKey(key);
        co_return;
    }
    if (elapsed < 0.0) {
        // A start in the future means the clock went back: the hire gets its
        // configured length at most, counted from now, so that later restarts
        // do not hand out the same time again.
        engine::SaveFile().Save(key, now);
        duration = initialDuration;
    } else {
        duration = static_cast<float>(initialDuration - elapsed);
    }
    // Saving here would restart the clock at every launch and count the hire again.
    Activate(false, false);
}

void BonusWaiter::ShowHireOffer(float minutes) {
    if (popupText) popupText->text = "Hire Me for " + ShortestNumber(minutes) + "min";
}
