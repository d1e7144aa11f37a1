#pragma once

#include <string>
#include <vector>

#include "platform/AnimationCurve.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/JsonRead.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"

namespace engine {
class Button;
class Camera;
class Collider;
class Image;
class RectTransform;
class Text;
}  // namespace engine

enum class WheelPrizeType { Money = 0, SpeedBoost = 1, GoldenBoost = 2, MagnetBoost = 3 };

struct PrizeProperties {
    WheelPrizeType prizeType = WheelPrizeType::Money;
    std::string sprite;
    int amount = 0;  // money prizes only
};

// One segment of the wheel.
struct FortuneWheelPart {
    PrizeProperties prizeProperties;
    engine::Ref<engine::GameObject> partObject;
    // Its sprite renderer holds the picture the prize panel shows.
    engine::Ref<engine::GameObject> spriteObject;
    // May be unset.
    engine::Ref<engine::Text> text;
    // On the segment's rim: gives its direction from the wheel's centre.
    engine::Ref<engine::Transform> edgePoint;
    // The wheel's local yaw, degrees, at which this segment stops under the pointer.
    float radian = 0.0f;
};

// The remote document "WheelOfFortune".
struct WheelOfFortuneRemoteConfig {
    bool isOnlyAd = false;
};
ENGINE_JSON_RECORD(WheelOfFortuneRemoteConfig, isOnlyAd)

// The wheel of fortune's station. Standing 1 s on its pad opens the wheel;
// a spin is free once per cooldown or paid with a rewarded ad (only the
// latter in ad-only mode). The wheel does not land at random: each spin takes
// the next entry of a scripted landing order whose position is saved, so the
// prizes continue across restarts.
class WheelOfFortuneManager : public engine::Component {
public:
    static inline const std::string RowKey = "WheelOfFortuneRow";
    static inline const std::string CooldownKey = "WheelOfFortuneCooldownCheck";
    static inline const std::string RemoteDocument = "WheelOfFortune";
    static constexpr float OpenAfterSeconds = 1.0f;
    static constexpr float SpinTurnsDegrees = 1440.0f;

    // True while the wheel is open; the player does not walk meanwhile.
    // Process-wide: tests set it back themselves.
    static inline bool isWheelActive = false;
    static inline engine::Event<> onWheelSpinEnds;
    static inline engine::Event<> onSpeedBoostClaimed;
    static inline engine::Event<> onGoldenBurgerBoostClaimed;
    static inline engine::Event<> onMagnetBoostClaimed;
    // Prizes collected in this run (the run summary).
    static inline int prizesCollected = 0;

    // Scene values.
    engine::Ref<engine::Transform> mainWheel;
    engine::Ref<engine::GameObject> wheelCam;
    std::vector<FortuneWheelPart> wheelParts;
    engine::Ref<engine::GameObject> wheelCanvas;
    engine::Ref<engine::GameObject> wheelSpinPanel;
    engine::Ref<engine::GameObject> claimPrizePanel;
    engine::Ref<engine::Button> claimPrizeButton;
    engine::Ref<engine::Text> claimPrizeExplanationText;
    engine::Ref<engine::Button> freeSpinButton;
    engine::Ref<engine::Image> freeSpinButtonImage;
    engine::Ref<engine::Image> claimImage;
    engine::Ref<engine::Text> cooldownText;
    // Found by tag when the component starts; may be absent.
    engine::Ref<engine::GameObject> joystickCanvas;
    engine::Ref<engine::GameObject> buttonsCanvas;
    engine::Ref<engine::Camera> mainCam;
    int wheelOnLayerMask = ~0;
    int wheelOffLayerMask = ~0;
    engine::Ref<engine::Button> spinWithAdButton;
    engine::Ref<engine::GameObject> wheelSpinPanelOnlyAd;
    engine::Ref<engine::RectTransform> moneyStartPosition;
    engine::Ref<engine::RectTransform> moneyAimPosition;
    engine::Ref<engine::GameObject> moneyIconUI;
    bool isOnlyAd = false;
    // Indices into wheelParts.
    std::vector<int> wheelSpinRow;
    float wheelSpinDuration = 5.0f;  // seconds
    engine::AnimationCurve wheelSpinEase = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float wheelPartSpriteRadius = 1.0f;
    float wheelPartTextRadius = 1.5f;
    int cooldownSeconds = 90;

    // Run time.
    // The wheel was opened during the current stay on the pad.
    bool isPanelOpen = false;
    // Seconds left, as last computed.
    int cooldown = 0;
    float playerStayTime = 0.0f;
    engine::RoutineHandle cooldownCoroutine;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    void ClickFreeSpinButton();
    // The rewarded spin button's ad finished.
    void ClickWithAdSpinButton();
    void CloseWheel();
    void GetPrize(const PrizeProperties& prize);

    void SetPartProperties();
    void OpenWheelOfFortuneCanvas();
    void CheckCooldown();
    void OpenPrizeClaimPanel(const FortuneWheelPart& part);
    void WheelSpinner(const FortuneWheelPart& part);
    void ClosePanels();
    void CollectMoney(int amount);

    // The spin panel of the current mode.
    engine::GameObject* CurrentSpinPanel() const;
    // A spin is under way or its prize waits to be collected.
    bool IsSpinning() const { return spinning; }

    static void ResetStatics();

private:
    void Spin();
    engine::Routine StartCooldown(int seconds);
    void ShowCooldown(int seconds);

    bool spinning = false;
    engine::Sequence spinSequence;
    engine::Sequence pulseSequence;
};
