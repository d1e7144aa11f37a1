#pragma once

#include <memory>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "rewards/BoostLabel.h"
#include "rewards/BoostSettings.h"

class Platform;

namespace engine {
class Button;
class Material;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine

namespace v2 {
class Player;
}

// "VIP Day": for a while the player walks and picks food up faster, waiters
// walk faster, every platform gets extra boost waiters, and every new
// customer is a VIP who walks and eats faster. One global remaining time.
// Started by the on-screen button (free the first time, then after a
// rewarded ad), the reception's rewarded popup and the wheel's prize; a
// start while it runs only adds time. The button is offered once the
// player's lifetime money has reached a threshold, stays for a while, and
// goes away for a cooldown once no boost runs.
class SpeedBoostManager : public engine::Component {
public:
    static constexpr float FirstUseSeconds = 45.0f;
    static constexpr float ComboSeconds = 15.0f;
    // The button holder's anchored x: where a slide-in stops, and off screen.
    static constexpr float ButtonShownX = -110.0f;
    static constexpr float ButtonHiddenX = 151.0f;

    // Process-wide: tests set them back themselves.
    static inline bool isSpeedBoostActive = false;
    // Walk and eat factor of customers during the boost; below 1 reads as 1.
    static inline float customerSpeedBoostMultiplier = 1.0f;
    // Seconds left of the running boost; above 0 exactly while it runs.
    static inline float speedBoostRemainingTime = 0.0f;
    static inline engine::Event<> onSpeedBoostActivated;
    static inline engine::Event<> onSpeedBoostDeactivated;
    // The collectible form's pickup was touched (nothing raises it today).
    static inline engine::Event<engine::GameObject*, engine::Transform*> onSpeedPickUpByPlayer;
    // Starts in this run, every path counted (the run summary).
    static inline int boostsStarted = 0;

    // Scene values.
    engine::Ref<engine::GameObject> speedPrefab;
    BoostSettings boostSettings = BoostSettings::WithStyle(BoostStyle::Speed);
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<v2::Player> player;
    engine::Ref<engine::Button> onScreenButton;
    engine::Ref<engine::Button> onScreenButtonFirst;
    engine::Ref<engine::Text> onScreenButtonText;
    engine::Ref<engine::Text> onScreenButtonFirstText;
    engine::Ref<engine::RectTransform> onScreenButtonRect;
    engine::Ref<engine::RectTransform> onScreenImage;
    engine::Ref<engine::RectTransform> onScreenImageFirst;
    engine::Ref<engine::GameObject> innerAdIcon;
    std::shared_ptr<engine::Material> playerMaterial;
    engine::Color playerMaterialStartColor = engine::Color::white();
    // The first is the player's tint and the trail's colour during the boost.
    std::vector<engine::Color> playerColors;
    engine::Ref<engine::ParticleSystem> playerTrailParticle;
    engine::Ref<engine::GameObject> playerSpeedLootParticle;
    engine::Ref<engine::GameObject> playerFeatherParticle;
    std::shared_ptr<engine::Material> blueWaiterMaterial;
    std::shared_ptr<engine::Material> pinkWaiterMaterial;
    engine::Color blueWaiterStartColor = engine::Color::white();
    engine::Color pinkWaiterStartColor = engine::Color::white();
    engine::Color waiterSpeedColor = engine::Color::white();
    engine::Ref<engine::RectTransform> boostAddValueTextRect;
    engine::Ref<engine::Text> boostAddValueText;
    std::vector<engine::Ref<Platform>> allPlatforms;
    int waiterSpawnCount = 1;
    engine::Ref<engine::GameObject> speedBoostWaiter;
    float speedBoostTime = 30.0f;  // seconds
    float playerSpeedBoostMultiplier = 1.5f;
    float waiterSpeedBoostMultiplier = 1.5f;
    float foodPickUpSpeedBoostMultiplier = 1.5f;
    int uiButtonConditionScore = 0;         // lifetime money
    int onScreenBoostOnScreenTime = 20;     // seconds
    int onScreenBoostAppearAgainTime = 60;  // seconds

    // Run time.
    std::vector<engine::Ref<engine::GameObject>> spawnedSpeeds;
    engine::Sequence speedAnim;
    bool isOnScreenButtonDisable = false;
    bool isScoreConditionTrue = false;
    std::vector<engine::Ref<engine::GameObject>> spawnedWaiters;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // The button's and the reception popup's start (tracked), and the wheel's.
    void ActivateFromOnScreenButton();
    void ActivateFromFortuneWheel();
    void DeactivateSpeedBoost();
    void BoostCombo();
    void SpawnBoostWaiters();
    void SpawnBoostWaitersWhenPlatformUnlock(Platform* platform);

    void CheckFirstBoostButtonActive();
    void CheckButtonDisableWhenBoostActive();
    void SlideIn();
    // Off screen; `thenHide` also hides the advert button once there.
    void SlideOut(bool thenHide = false);
    void OtherPanelsOpened();
    void OtherPanelsClosed();
    void CheckUIButtonWhenLandSwitch(LandType land);

    // The collectible form, which the hub never drops.
    void SpawnSpeedBoost(engine::GameObject* customer, BoostStyle style);
    void PlayerSpeedPickedUp(engine::GameObject* pickup, engine::Transform* player);
    void ActivateSpeedBoost(const BoostSettings& b);
    // Blends the player and its trail through `playerColors`, one a second, over and over.
    void StartPlayerColorCycle();

    // Every static back to its start, for tests.
    static void ResetStatics();

private:
    void StartBoost(bool track);
    void InitRemoteConfig();
    void ApplyMultipliers();
    void SpawnWaitersFor(Platform* platform);
    void BoostComboAddTextAnimation(int seconds);
    void ShowTimeLeft();
    engine::Routine CheckUIBoostConditions();
    engine::Routine PlayerColorCycle();
    void PulsePicture(engine::RectTransform* picture);

    std::vector<engine::EventHandle> handles;
    engine::Sequence buttonSlide;
    engine::Sequence burst;
    BoostTimeLabel timeLabel_;
};
