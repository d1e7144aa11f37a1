#pragma once

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/service/Waiter.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace engine {
class Text;
}
class BonusWaiterRewardedPopupButton;

// The remote document "BonusWaiter": {"value": {"duration": seconds}}.
struct BonusWaiterRemoteConfig {
    float duration = 0.0f;
};
ENGINE_JSON_RECORD(BonusWaiterRemoteConfig, duration)

// An extra waiter at a platform's stand, hired for a set time after a
// rewarded ad. While hired it works as a bought waiter and its popup counts
// down; once the time is up it finishes the customer it has (or takes the
// next one when it was waiting), and 2 s after its next idle start it is back
// at its stand with an empty tray. The hire's start is saved, so a restart
// resumes it with the time left. One per platform type: the save key is per type.
class BonusWaiter : public Waiter {
public:
    static constexpr const char* RemoteDocument = "BonusWaiter";
    static constexpr float ResetDelaySeconds = 2.0f;
    // Real seconds before a saved hire is looked at.
    static constexpr float LoadDelaySeconds = 1.0f;

    // Raised on a hire through the rewarded button, not when a hire resumes.
    static inline engine::Event<> onBonusWaiterActivated;
    // New hires since the process started (the run summary).
    static inline int hiresThisRun = 0;

    // Seconds: the hire time, copied from `duration` when the component starts.
    float initialDuration = 0.0f;
    // Seconds: the time left while hired, the hire time otherwise. A scene
    // value, replaced by a positive remote value.
    float duration = 120.0f;
    bool activated = false;
    // The stand's pose, taken when the component starts.
    engine::Vector3 initialPos{};
    engine::Quaternion initialRot = engine::Quaternion::identity();
    // Scene values; each may be absent.
    engine::Ref<engine::GameObject> activateParticle;
    engine::Ref<engine::Text> popupText;
    engine::Ref<BonusWaiterRewardedPopupButton> popupRewardedButton;
    // Scene references nothing reads.
    engine::Ref<engine::GameObject> standGO;
    engine::Ref<engine::GameObject> rewardedPopup;

    void Start() override;
    void Update() override;

    // With true, true from the rewarded button; false, false when a saved
    // hire resumes (no sound, the saved start kept).
    void Activate(bool playSound, bool saveActivateTime);
    bool DurationExpired() const override { return duration <= 0.0f; }
    // Called by the idle state once the time is up: back to the stand in 2 s.
    void OnDurationExpired() override;
    void Reset();
    // The platform type's name followed by "_BonusWaiterActivateTime".
    std::string GetActivateSaveKey() const;

private:
    engine::Routine Load();
    void ShowHireOffer(float minutes);

    // The countdown last written to the label (minutes, seconds) and its text.
    std::pair<int, int> shownCountdown_{-1, -1};
    std::string shownText_;
};
