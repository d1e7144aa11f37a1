#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "rewards/BoostLabel.h"
#include "rewards/BoostSettings.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The money magnet: a timed boost that multiplies the player's money pickup
// distance while its countdown runs, shown by an on-screen timer button.
// Activations stack, and a running magnet gains time when the golden-food or
// the speed boost starts.
class MagnetBoostManager : public engine::Component {
public:
    // The player touched a magnet pickup: the pickup, the player's transform.
    static inline engine::Event<engine::GameObject*, engine::Transform*> onMagnetPickUpByPlayer;
    // Every activation, the wheel's prize included.
    static inline engine::Event<> onMagnetBoostActivated;
    // Seconds left; 0 while the boost is off.
    static inline float magnetBoostRemainingTime = 0.0f;

    // The first magnet ever lasts this long, whatever `magnetBoostTime` says.
    static constexpr float FirstUseSeconds = 45.0f;
    static constexpr float ComboSeconds = 15.0f;
    // The timer button's x positions: shown, hidden, and where each slide begins.
    static constexpr float ButtonShownX = -110.0f;
    static constexpr float ButtonHiddenX = 151.0f;
    static constexpr float ButtonSlideStartX = -118.5f;

    // Scene values.
    engine::Ref<engine::GameObject> magnetPrefab;
    BoostSettings boostSettings = BoostSettings::WithStyle(BoostStyle::Magnet);
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::Text> onScreenButtonText;
    engine::Ref<engine::RectTransform> onScreenButtonRect;
    engine::Ref<engine::Image> onScreenGlow;
    engine::Ref<engine::RectTransform> onScreenImage;
    engine::Ref<engine::RectTransform> boostAddValueTextRect;
    engine::Ref<engine::Text> boostAddValueText;
    float magnetBoostTime = 30.0f;
    float magnetBoostMultiplier = 2.0f;

    std::vector<engine::Ref<engine::GameObject>> spawnedMagnets;
    engine::Sequence magnetAnim;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void SpawnMagnet(engine::GameObject* customer, BoostStyle style);
    void PlayerMagnetPickedUp(engine::GameObject* magnet, engine::Transform* player);
    void ActivateMagnetBoost(const BoostSettings& settings);
    void ActivateFromFortuneWheel();
    void BoostCombo();
    void OtherPanelsOpened();
    void OtherPanelsClosed();
    void BoostComboAddTextAnimation(int seconds);

private:
    // The steps the panel and the wheel share once the time is added.
    void AddTimeAndStart();
    void SlideButtonIn();
    void SlideButtonOut();
    void ShowTimeLeft();

    std::vector<engine::EventHandle> handles;
    engine::Sequence buttonSlide;
    engine::TweenHandle imagePulse;
    BoostTimeLabel timeLabel_;
};
