#pragma once

#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/tween/TweenHandle.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

// The remote document "OfflineBonusConfig".
struct OfflineBonusRemoteConfig {
    int earningPerMinute = 0;
    int offlineMinutesMaxLimit = 0;
    int offlineMinutesMinLimit = 0;
};
ENGINE_JSON_RECORD(OfflineBonusRemoteConfig, earningPerMinute, offlineMinutesMaxLimit,
                   offlineMinutesMinLimit)

// Pays for the time away when the player comes back (a start, or a resume
// from a pause): a fixed amount per whole minute since the last quit, capped,
// offered from a minimum on, with a larger amount for a rewarded ad. The
// check waits until the ad layer is ready so that the ad button can work.
class OfflineBonus : public engine::Component {
public:
    static inline const std::string RemoteDocument = "OfflineBonusConfig";

    // Scene values.
    engine::Ref<engine::GameObject> offlineBonusPanel;
    engine::Ref<engine::Text> earningsText;
    engine::Ref<engine::Text> adEarningsText;
    engine::Ref<engine::Text> adMultiplierText;
    engine::Ref<engine::RectTransform> glowImage;
    engine::Ref<engine::RectTransform> burgerImage;
    engine::Ref<engine::GameObject> moneyIconUI;
    engine::Ref<engine::RectTransform> moneyAimPosition;
    engine::Ref<engine::RectTransform> moneyStartPosition;
    engine::Ref<engine::RectTransform> earningsBackground;
    engine::Ref<engine::Button> noThanksButton;
    // Replaced by the remote document.
    int earningPerMinute = 10;
    int offlineMinutesMaxLimit = 120;
    int offlineMinutesMinLimit = 1;
    // The plain amount of the open panel.
    int totalOfflineEarned = 0;
    float noThanksDelay = 1.5f;  // seconds
    // Replaced by the ad configuration when it gives one above 0.
    float adEarningMultiplier = 3.0f;

    void Start() override;
    void OnApplicationPause(bool paused) override;

    void InitRemoteConfig();
    void CheckOfflineMinutes();
    void CollectOfflineEarning();
    void CollectAdEarning();
    int GetAdEarningAmount() const;
    void BonusPanelOpen(int minutes);
    void CollectMoney(int amount);

    // "x3", "x2.5".
    static std::string MultiplierText(float multiplier);

private:
    engine::Routine CheckRoutine(int minutes);
    engine::Routine NoThanksActivation();
    bool IsPanelShown() const;
    void HidePanel();

    engine::RoutineHandle checkRoutine;
    // The time away that a check still waiting for the ad layer will offer;
    // none while no check waits. Read when the check starts, because every
    // save meanwhile (the autosave, a pause) moves the quit time to now.
    std::optional<int> pendingMinutes;
    engine::TweenHandle glowSpin;
};
