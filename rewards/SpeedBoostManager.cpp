/*
 * Runs one timed boost whose state lives in statics: each start adds seconds to
 * speedBoostRemainingTime, Update counts them down, and DeactivateSpeedBoost takes back the
 * speeds, tints, effects and extra waiters. Awake subscribes to the events that start, extend or
 * cover it, and Start reads the remote tuning before it launches the button's coroutine.
 * StartBoost is the full start with waiters and effects; ActivateSpeedBoost, the collectible's
 * start, adds time and multipliers but spawns no waiters. CheckUIBoostConditions offers the
 * on-screen button in a loop of its own and is held back through isOnScreenButtonDisable while
 * other panels are open.
 */
#include "rewards/SpeedBoostManager.h"

#include <string>

#include "ads/AdRemoteConfig.h"
#include "ads/ReceptionRewardedPopupButton.h"
#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/CustomerBase.h"
#include "core/service/Platform.h"
#include "core/service/Waiter.h"
#include "growth/Land.h"
#include "growth/MapTransition.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostLabel.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"

namespace {

// Save key of the reached score threshold. If it is renamed, existing saves read false until
// CheckUIBoostConditions sees the score pass again.
constexpr const char* kScoreConditionKey = "SpeedBoostScoreCondition";
constexpr const char* kCaption = "VIP Day";
constexpr PickupArrival kSpeedArrival{2.0f, 1.0f, 0.7f};
constexpr float kColorBlendSeconds = 1.0f;

// For components, whose game object is switched. A Ref to a GameObject picks the plain overload
// below, because a non-template function wins when both match equally well.
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
    if (component) component->gameObject->SetActive(shown);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Only starts the blend and returns. The material is a shared object, so the tint stays on it
// until something blends or sets it back.
void Blend(const std::shared_ptr<engine::Material>& material, engine::Color to) {
    if (material) engine::Tween::Color(material, to, kColorBlendSeconds);
}

// The remote value unless it is 0 or less: a missing field reads 0, which
// would stop whoever it slows.
float PositiveOr(float remote, float current) {
    return remote > 0.0f ? remote : current;
}

// The trail is switched through its parent object. A trail without a parent gives null here, and
// SetTrailShown then does nothing.
engine::GameObject* TrailHolder(const engine::Ref<engine::ParticleSystem>& trail) {
    if (!trail) return nullptr;
    engine::Transform* parent = trail->transform->Parent();
    return parent ? parent->gameObject : nullptr;
}

void SetTrailShown(const engine::Ref<engine::ParticleSystem>& trail, bool shown) {
    if (engine::GameObject* holder = TrailHolder(trail)) holder->SetActive(shown);
}

}  // namespace

// Clearing onSpeedPickUpByPlayer also drops the handler a living manager added in Awake, so call
// this between managers rather than during one's life.
void SpeedBoostManager::ResetStatics() {
    isSpeedBoostActive = false;
    customerSpeedBoostMultiplier = 1.0f;
    speedBoostRemainingTime = 0.0f;
    boostsStarted = 0;
    onSpeedBoostActivated.Clear();
    onSpeedBoostDeactivated.Clear();
    onSpeedPickUpByPlayer.Clear();
}

void SpeedBoostManager::Awake() {
    // Statics outlive a scene, so without this a boost cut off by a scene change would carry on.
    // It has to precede CheckButtonDisableWhenBoostActive, which reads the time.
    speedBoostRemainingTime = 0.0f;
    isSpeedBoostActive = false;
    CheckFirstBoostButtonActive();
    CheckButtonDisableWhenBoostActive();
    // The materials can outlive this component, so a tint left by a boost that never reached its
    // end is removed here.
    if (playerMaterial) playerMaterial->color = playerMaterialStartColor;
    if (blueWaiterMaterial) blueWaiterMaterial->color = blueWaiterStartColor;
    if (pinkWaiterMaterial) pinkWaiterMaterial->color = pinkWaiterStartColor;
    SetShown(playerSpeedLootParticle, false);
    // The order is a contract with OnDestroy, which walks these handles by index. A new event
    // needs its line at the same position there, otherwise each later handle goes to the wrong
    // event.
    handles = {
        BoostManager::onBoostActivated.Subscribe(
            this, [this](const BoostSettings& b) { ActivateSpeedBoost(b); }),
        BoostManager::onBoostSpawn.Subscribe(
            this, [this](engine::GameObject* c, BoostStyle s) { SpawnSpeedBoost(c, s); }),
        BoostManager::onOtherUIOpen.Subscribe(this, [this] { OtherPanelsOpened(); }),
        BoostManager::onOtherUIClose.Subscribe(this, [this] { OtherPanelsClosed(); }),
        GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Subscribe(
            this, [this] { BoostCombo(); }),
        MagnetBoostManager::onMagnetBoostActivated.Subscribe(this, [this] { BoostCombo(); }),
        NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Subscribe(
            this, [this](Platform* p) { SpawnBoostWaitersWhenPlatformUnlock(p); }),
        WheelOfFortuneManager::onSpeedBoostClaimed.Subscribe(
            this, [this] { ActivateFromFortuneWheel(); }),
        ReceptionRewardedPopupButton::onReceptionPopupClicked.Subscribe(
            this, [this] { ActivateFromOnScreenButton(); }),
        MapTransition::onLandSwitched.Subscribe(
            this, [this](LandType land) { CheckUIButtonWhenLandSwitch(land); }),
        onSpeedPickUpByPlayer.Subscribe(this,
                                        [this](engine::GameObject* pickup, engine::Transform* p) {
                                            PlayerSpeedPickedUp(pickup, p);
                                        }),
    };
}

void SpeedBoostManager::OnDestroy() {
    std::size_t i = 0;
    BoostManager::onBoostActivated.Unsubscribe(handles[i++]);
    BoostManager::onBoostSpawn.Unsubscribe(handles[i++]);
    BoostManager::onOtherUIOpen.Unsubscribe(handles[i++]);
    BoostManager::onOtherUIClose.Unsubscribe(handles[i++]);
    GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Unsubscribe(handles[i++]);
    MagnetBoostManager::onMagnetBoostActivated.Unsubscribe(handles[i++]);
    NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Unsubscribe(handles[i++]);
    WheelOfFortuneManager::onSpeedBoostClaimed.Unsubscribe(handles[i++]);
    ReceptionRewardedPopupButton::onReceptionPopupClicked.Unsubscribe(handles[i++]);
    MapTransition::onLandSwitched.Unsubscribe(handles[i++]);
    onSpeedPickUpByPlayer.Unsubscribe(handles[i++]);
}

void SpeedBoostManager::Start() {
    // Comes before the coroutine, because it sets the score threshold and the waits the coroutine
    // uses.
    InitRemoteConfig();
    PulsePicture(onScreenImage.Get());
    PulsePicture(onScreenImageFirst.Get());
    isScoreConditionTrue = SaveManager::LoadIfExists<bool>(kScoreConditionKey, false);
    StartCoroutine(CheckUIBoostConditions());
}

void SpeedBoostManager::InitRemoteConfig() {
    const std::optional<UIBoosters> remote = AdRemoteConfig::I()->GetUIBoostersConfig();
    if (!remote) return;
    // A missing or non-positive length would switch the boost on with no time,
    // and nothing would ever switch it off.
    speedBoostTime = PositiveOr(static_cast<float>(remote->speedBoostDuration), speedBoostTime);
    playerSpeedBoostMultiplier =
        PositiveOr(remote->playerSpeedBoostMultiplier, playerSpeedBoostMultiplier);
    waiterSpeedBoostMultiplier =
        PositiveOr(remote->waiterSpeedBoostMultiplier, waiterSpeedBoostMultiplier);
    // A static that ApplyMultipliers and DeactivateSpeedBoost leave alone, so its value does not
    // tell whether a boost is running.
    customerSpeedBoostMultiplier =
        PositiveOr(remote->customerSpeedBoostMultiplier, customerSpeedBoostMultiplier);
    foodPickUpSpeedBoostMultiplier =
        PositiveOr(remote->foodPickupSpeedBoostMultiplier, foodPickUpSpeedBoostMultiplier);
    // These three are taken as they come, 0 included: a threshold of 0 is met by a score of 0.
    uiButtonConditionScore = remote->speedBoostMinLifetimeScore;
    onScreenBoostOnScreenTime = remote->speedBoostExpireTime;
    onScreenBoostAppearAgainTime = remote->speedBoostCooldown;
}

void SpeedBoostManager::PulsePicture(engine::RectTransform* picture) {
    if (!picture) return;
    engine::Transform* t = picture->transform;
    // Two steps of one second each, to 0.9 and then to 0.7, repeated without end.
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(t, 0.9f, 1.0f))
        .Append(engine::Tween::Scale(t, 0.7f, 1.0f))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(t);
}

// ---- Starts ----

void SpeedBoostManager::ActivateFromOnScreenButton() {
    StartBoost(true);
}

void SpeedBoostManager::ActivateFromFortuneWheel() {
    StartBoost(false);
}

void SpeedBoostManager::StartBoost(bool track) {
    ++boostsStarted;
    // Has to be read before SaveFirstBoost below, or no start would count as the first. A first
    // use adds 45 seconds and a later one speedBoostTime, so with the default 30 a repeat start at
    // 10 seconds left gives 40. The wheel's prize uses up the first use as well.
    const bool first = !SaveManager::I()->LoadFirstBoost(BoostStyle::Speed);
    speedBoostRemainingTime += first ? FirstUseSeconds : speedBoostTime;
    if (track)
        Tracker::I()->Track(first ? "UISpeedBoostRewardedButton_clicked_first_time"
                                  : "UISpeedBoostRewardedButton_clicked");
    SaveManager::I()->SaveFirstBoost(BoostStyle::Speed);
    // Tested before the flag is set: a start during a running boost adds time but no second set of
    // waiters.
    if (!isSpeedBoostActive) SpawnBoostWaiters();
    isSpeedBoostActive = true;
    ApplyMultipliers();

    SetShown(playerFeatherParticle, true);
    // The loot effect goes back to its origin at full size, rises for 0.8 seconds, shrinks for 0.5
    // and is hidden. The previous burst is killed because its last callback could hide the object
    // halfway through the new one.
    if (engine::GameObject* loot = playerSpeedLootParticle.Get()) {
        loot->SetActive(true);
        engine::Transform* t = loot->transform;
        t->SetLocalPosition({});
        t->SetLocalScale({3.0f, 3.0f, 1.0f});
        burst.Kill();
        burst = engine::Sequence::Create()
                    .Append(engine::Tween::MoveLocalY(t, 3.0f, 0.8f))
                    .Append(engine::Tween::Scale(t, 0.0f, 0.5f))
                    .AppendCallback([loot] { loot->SetActive(false); })
                    .SetTarget(t);
    }

    SetTrailShown(playerTrailParticle, true);
    if (!playerColors.empty()) {
        Blend(playerMaterial, playerColors.front());
        if (playerTrailParticle) playerTrailParticle->startColor = playerColors.front();
    }
    Blend(blueWaiterMaterial, waiterSpeedColor);
    Blend(pinkWaiterMaterial, waiterSpeedColor);

    // Time, flag and multipliers are set by now, so listeners find a running boost. The two checks
    // that follow depend on the saved first use and on the added time.
    onSpeedBoostActivated.Invoke();
    CheckFirstBoostButtonActive();
    CheckButtonDisableWhenBoostActive();
    SlideIn();
}

// Assigns the factors instead of multiplying them in, so a second start during a boost does not
// stack them. The pick-up and waiter factors are static and also hold for waiters spawned later.
void SpeedBoostManager::ApplyMultipliers() {
    if (player) player->speedBoostMultiplier = playerSpeedBoostMultiplier;
    v2::Player::foodPickUpSpeedBoostMultiplier = foodPickUpSpeedBoostMultiplier;
    Waiter::speedBoostMultiplier = waiterSpeedBoostMultiplier;
}

void SpeedBoostManager::Update() {
    if (speedBoostRemainingTime <= 0.0f) {
        // Switched on without time (a scene length of 0): it ends at once
        // rather than running for good with no timer.
        if (isSpeedBoostActive) {
            DeactivateSpeedBoost();
            CheckButtonDisableWhenBoostActive();
        }
        return;
    }
    // The last frame can overshoot: 0.01 seconds left minus a frame of 0.02 gives -0.01, which
    // DeactivateSpeedBoost sets to 0. The button check follows it because it needs that final
    // time.
    speedBoostRemainingTime -= engine::Time::deltaTime;
    if (speedBoostRemainingTime <= 0.0f) {
        DeactivateSpeedBoost();
        CheckButtonDisableWhenBoostActive();
        return;
    }
    ShowTimeLeft();
}

void SpeedBoostManager::ShowTimeLeft() {
    const std::string& text = timeLabel_.Text(speedBoostRemainingTime);
    if (onScreenButtonText) onScreenButtonText->text = text;
    if (onScreenButtonFirstText && onScreenButtonFirst &&
        onScreenButtonFirst->gameObject->ActiveSelf())
        onScreenButtonFirstText->text = text;
}

void SpeedBoostManager::DeactivateSpeedBoost() {
    if (onScreenButtonText) onScreenButtonText->text = kCaption;
    if (onScreenButtonFirstText) onScreenButtonFirstText->text = kCaption;
    // State and speeds are reset before onSpeedBoostDeactivated is raised, so its listeners see
    // the boost as over. The boost waiters still exist at that moment and are removed afterwards.
    isSpeedBoostActive = false;
    speedBoostRemainingTime = 0.0f;
    if (player) player->speedBoostMultiplier = 1.0f;
    v2::Player::foodPickUpSpeedBoostMultiplier = 1.0f;
    Waiter::speedBoostMultiplier = 1.0f;
    Blend(blueWaiterMaterial, blueWaiterStartColor);
    Blend(pinkWaiterMaterial, pinkWaiterStartColor);
    Blend(playerMaterial, playerMaterialStartColor);
    SetTrailShown(playerTrailParticle, false);
    if (engine::GameObject* loot = playerSpeedLootParticle.Get()) {
        burst.Kill();
        loot->transform->SetLocalPosition({});
        loot->SetActive(false);
    }
    SetShown(playerFeatherParticle, false);
    onSpeedBoostDeactivated.Invoke();

    for (const auto& object : spawnedWaiters) {
        if (!object) continue;
        // The order such a waiter took goes back to the other servers, rather
        // than timing out unpaid.
        if (auto* waiter = object->GetComponent<WaiterBase>()) {
            CustomerBase* customer = waiter->customer.Get();
            // Only a customer who still points back at this waiter is released. One who is already
            // linked to another server keeps that link and state.
            if (customer && customer->waiter.Get() == waiter) {
                customer->waiter.Reset();
                customer->serveState = ServeState::INIT;
            }
        }
        engine::Destroy(object.Get());
    }
    spawnedWaiters.clear();
}

// ---- Boost waiters ----

void SpeedBoostManager::SpawnBoostWaiters() {
    for (const auto& platform : allPlatforms) SpawnWaitersFor(platform.Get());
}

// Covers platforms that were inactive when the boost started and were passed over by
// SpawnWaitersFor. Outside a boost an unlock brings no extra waiters.
void SpeedBoostManager::SpawnBoostWaitersWhenPlatformUnlock(Platform* platform) {
    if (isSpeedBoostActive) SpawnWaitersFor(platform);
}

void SpeedBoostManager::SpawnWaitersFor(Platform* platform) {
    // Spawned waiters are collected in spawnedWaiters, the list DeactivateSpeedBoost uses to find
    // and destroy them.
    if (!platform || !platform->gameObject->ActiveInHierarchy()) return;
    for (int i = 0; i < waiterSpawnCount; ++i)
        if (engine::GameObject* waiter = platform->InstantiateWaiterForSpeedBoost(
                platform->land.Get(), speedBoostWaiter.Get()))
            spawnedWaiters.emplace_back(waiter);
}

// ---- Combo ----

void SpeedBoostManager::BoostCombo() {
    // A golden burger or magnet boost extends this one but cannot start it. With 12 seconds left
    // the time becomes 27 and the label shows "+15".
    if (speedBoostRemainingTime <= 0.0f) return;
    speedBoostRemainingTime += ComboSeconds;
    BoostManager::onBoostCombo.Invoke();
    BoostComboAddTextAnimation(static_cast<int>(ComboSeconds));
}

void SpeedBoostManager::BoostComboAddTextAnimation(int seconds) {
    if (boostAddValueText) boostAddValueText->text = "+" + std::to_string(seconds);
    PlayBoostLabel(boostAddValueTextRect.Get(), 2.0f);
}

// ---- The button ----

void SpeedBoostManager::CheckFirstBoostButtonActive() {
    // LoadFirstBoost turns true with the first saved use, so the free button is offered until then
    // and hidden afterwards.
    SetShown(onScreenButtonFirst, !SaveManager::I()->LoadFirstBoost(BoostStyle::Speed));
}

void SpeedBoostManager::CheckButtonDisableWhenBoostActive() {
    // Goes by the remaining time and not by isSpeedBoostActive, so callers must update the time
    // first.
    if (speedBoostRemainingTime > 0.0f) {
        if (onScreenButton) onScreenButton->SetEnabled(false);
        SetShown(innerAdIcon, false);
        return;
    }
    // The icon marks a start that costs an advert, so it stays hidden until the free first use is
    // spent.
    SetShown(innerAdIcon, SaveManager::I()->LoadFirstBoost(BoostStyle::Speed));
    if (onScreenButton) onScreenButton->SetEnabled(true);
}

void SpeedBoostManager::SlideIn() {
    SlideBoostButtonIn(onScreenButtonRect.Get(), buttonSlide);
}

void SpeedBoostManager::SlideOut(bool thenHide) {
    engine::RectTransform* rect = onScreenButtonRect.Get();
    // Without a rectangle there is nothing to slide, so the hiding that would follow the tween
    // happens at once.
    if (!rect) {
        if (thenHide) SetShown(onScreenButton, false);
        return;
    }
    // Slides in and out share buttonSlide. Killing the old one also drops its closing callback, so
    // an earlier slide cannot hide the button later.
    buttonSlide.Kill();
    // The callback gets its own Ref, which SetShown tests when the slide ends, so a button
    // destroyed in the meantime is passed over.
    engine::Ref<engine::Button> button = onScreenButton;
    buttonSlide = engine::Sequence::Create()
                      .Append(engine::Tween::AnchorPosX(rect, ButtonHiddenX, 0.15f))
                      .AppendCallback([button, thenHide] {
                          if (thenHide) SetShown(button, false);
                      })
                      .SetTarget(rect);
}

// Each pass of the loop is one offer. With the default times the button stays for 20 seconds, or
// longer if a boost is running by then, and is away for 60 + 1 seconds before the score is checked
// again.
engine::Routine SpeedBoostManager::CheckUIBoostConditions() {
    while (true) {
        while (Score::I()->lifetimeScore < uiButtonConditionScore)
            co_await engine::WaitForSeconds(1.0);
        if (!isScoreConditionTrue) {
            engine::SaveFile().Save(kScoreConditionKey, true);
            // A panel closed before the threshold was reached leaves this flag set, because
            // OtherPanelsClosed returns early. Without the reset the wait below would last until
            // another panel closes.
            isOnScreenButtonDisable = false;
            isScoreConditionTrue = true;
        }
        co_await engine::WaitWhile([this] { return isOnScreenButtonDisable; });
        SetShown(onScreenButton, true);
        SlideIn();
        co_await engine::WaitForSeconds(onScreenBoostOnScreenTime);

        // The button also carries the countdown, so it is not taken away before the boost has
        // ended.
        co_await engine::WaitWhile([] { return isSpeedBoostActive; });
        SlideOut(true);
        co_await engine::WaitForSeconds(onScreenBoostAppearAgainTime);
        co_await engine::WaitForSeconds(1.0);
    }
}

void SpeedBoostManager::OtherPanelsOpened() {
    isOnScreenButtonDisable = true;
    SlideOut();
}

void SpeedBoostManager::OtherPanelsClosed() {
    isScoreConditionTrue = SaveManager::LoadIfExists<bool>(kScoreConditionKey, false);
    // Before the threshold is reached the button stays away, unless a boost is running and its
    // countdown has to be seen again.
    if (!isScoreConditionTrue && speedBoostRemainingTime <= 0.0f) return;
    isOnScreenButtonDisable = false;
    SlideIn();
}

void SpeedBoostManager::CheckUIButtonWhenLandSwitch(LandType) {
    // A land switch brings the button back under the same conditions as a closed panel, whichever
    // land it is.
    OtherPanelsClosed();
}

// ---- The collectible form ----

void SpeedBoostManager::SpawnSpeedBoost(engine::GameObject* customer, BoostStyle style) {
    // The spawn event carries a style, and drops of the other styles are ignored here.
    if (style != boostSettings.style) return;
    const DroppedPickup dropped =
        DropPickup(speedPrefab.Get(), customer, engine::Quaternion::identity(),
                   playerTransform.Get(), kSpeedArrival);
    if (!dropped.pickup) return;
    // Holds the arrival of the latest drop only, while spawnedSpeeds keeps every pickup.
    speedAnim = dropped.arrival;
    spawnedSpeeds.emplace_back(dropped.pickup);
}

void SpeedBoostManager::PlayerSpeedPickedUp(engine::GameObject* pickup, engine::Transform*) {
    // Touching the pickup only asks for the boost panel. The boost itself begins in
    // ActivateSpeedBoost, once onBoostActivated arrives with this style.
    BoostManager::onBoostPanelActivate.Invoke(boostSettings, pickup);
}

void SpeedBoostManager::ActivateSpeedBoost(const BoostSettings& b) {
    if (b.style != boostSettings.style) return;
    // Adds the normal length even if the boost was never used before, and does not save a first
    // use, so the free button remains on offer.
    ++boostsStarted;
    isSpeedBoostActive = true;
    speedBoostRemainingTime += speedBoostTime;
    ApplyMultipliers();
    CheckButtonDisableWhenBoostActive();
    CheckFirstBoostButtonActive();
    onSpeedBoostActivated.Invoke();
}

void SpeedBoostManager::StartPlayerColorCycle() {
    StartCoroutine(PlayerColorCycle());
}

engine::Routine SpeedBoostManager::PlayerColorCycle() {
    SetTrailShown(playerTrailParticle, true);
    // An empty list ends the coroutine; looping on it would never reach a co_await and would hang
    // the game. With colours in the list the loop has no exit of its own.
    while (!playerColors.empty()) {
        for (const engine::Color& color : playerColors) {
            Blend(playerMaterial, color);
            if (playerTrailParticle) {
                engine::Ref<engine::ParticleSystem> trail = playerTrailParticle;
                // Each step starts from the trail's present colour, and the getter falls back to
                // it if the trail is destroyed during the blend.
                const engine::Color from = trail->startColor;
                engine::Tween::Color([trail, from] { return trail ? trail->startColor : from; },
                                     [trail](engine::Color c) {
                                         if (trail) trail->startColor = c;
                                     },
                                     color, kColorBlendSeconds, trail.Get());
            }
            // The wait equals the blend time, so one blend ends as the next begins: three colours
            // make a round of three seconds. The loop keeps its place in playerColors across this
            // wait, so the list must not be resized meanwhile.
            co_await engine::WaitForSeconds(kColorBlendSeconds);
        }
    }
}
