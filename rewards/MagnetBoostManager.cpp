/*
 * Runs the magnet boost on one shared countdown. A touched pickup only raises the panel event;
 * time is added later, when a boost activation of this style arrives or the wheel's prize is
 * claimed, and both routes then meet in AddTimeAndStart. Update spends the time and puts the
 * player's multiplier back to 1 when it runs out. Combos and other panels act only while time is
 * left, so the remaining time doubles as the on/off state.
 */
#include "rewards/MagnetBoostManager.h"

#include <algorithm>

#include "ads/Tracker.h"
#include "core/SaveManager.h"
#include "core/carrying/Player.h"
#include "platform/Time.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostLabel.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneManager.h"

namespace {
constexpr PickupArrival kMagnetArrival{1.5f, 1.0f, 0.7f};
}

void MagnetBoostManager::Awake() {
    // The countdown is static and outlives the component, so a new instance must clear what an
    // earlier one left.
    magnetBoostRemainingTime = 0.0f;
    // OnDestroy releases these by index, so a subscription added, removed or moved here needs the
    // same change there.
    handles = {
        onMagnetPickUpByPlayer.Subscribe(this,
                                         [this](engine::GameObject* magnet, engine::Transform* p) {
                                             PlayerMagnetPickedUp(magnet, p);
                                         }),
        BoostManager::onBoostActivated.Subscribe(
            this, [this](const BoostSettings& b) { ActivateMagnetBoost(b); }),
        BoostManager::onBoostSpawn.Subscribe(
            this, [this](engine::GameObject* c, BoostStyle s) { SpawnMagnet(c, s); }),
        BoostManager::onOtherUIOpen.Subscribe(this, [this] { OtherPanelsOpened(); }),
        BoostManager::onOtherUIClose.Subscribe(this, [this] { OtherPanelsClosed(); }),
        GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Subscribe(
            this, [this] { BoostCombo(); }),
        SpeedBoostManager::onSpeedBoostActivated.Subscribe(this, [this] { BoostCombo(); }),
        WheelOfFortuneManager::onMagnetBoostClaimed.Subscribe(
            this, [this] { ActivateFromFortuneWheel(); }),
    };
}

void MagnetBoostManager::OnDestroy() {
    onMagnetPickUpByPlayer.Unsubscribe(handles[0]);
    BoostManager::onBoostActivated.Unsubscribe(handles[1]);
    BoostManager::onBoostSpawn.Unsubscribe(handles[2]);
    BoostManager::onOtherUIOpen.Unsubscribe(handles[3]);
    BoostManager::onOtherUIClose.Unsubscribe(handles[4]);
    GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Unsubscribe(handles[5]);
    SpeedBoostManager::onSpeedBoostActivated.Unsubscribe(handles[6]);
    WheelOfFortuneManager::onMagnetBoostClaimed.Unsubscribe(handles[7]);
}

void MagnetBoostManager::SpawnMagnet(engine::GameObject* customer, BoostStyle style) {
    // The spawn event carries a style, and a pickup is dropped only for this manager's own.
    if (style != boostSettings.style) return;
    const DroppedPickup dropped =
        DropPickup(magnetPrefab.Get(), customer, engine::Quaternion::identity(),
                   playerTransform.Get(), kMagnetArrival);
    // Without a dropped pickup, the previous arrival animation and the list stay as they were.
    if (!dropped.pickup) return;
    magnetAnim = dropped.arrival;
    if (std::find(spawnedMagnets.begin(), spawnedMagnets.end(), dropped.pickup) ==
        spawnedMagnets.end())
        spawnedMagnets.emplace_back(dropped.pickup);
}

void MagnetBoostManager::PlayerMagnetPickedUp(engine::GameObject* magnet, engine::Transform*) {
    BoostManager::onBoostPanelActivate.Invoke(boostSettings, magnet);
    Tracker::I()->Track("magnet_booster_collectible_panel_opened");
}

void MagnetBoostManager::ActivateMagnetBoost(const BoostSettings& settings) {
    if (settings.style != boostSettings.style) return;
    onMagnetBoostActivated.Invoke();
    BoostManager::onBoostClaimedForDestroy.Invoke();
    // Read before AddTimeAndStart, which stores the first-use mark; read afterwards, the 45
    // seconds would never be given. Time is added, not set: with the default 30, a later start at
    // 10 seconds left gives 40.
    const bool first = !SaveManager::I()->LoadFirstBoost(boostSettings.style);
    magnetBoostRemainingTime += first ? FirstUseSeconds : magnetBoostTime;
    Tracker::I()->Track(first ? "magnet_boost_first_time_activated"
                              : "magnet_booster_collectible_collected");
    AddTimeAndStart();
}

// Follows the panel's time rule, but has no style to match, tracks nothing and does not raise
// onBoostClaimedForDestroy.
void MagnetBoostManager::ActivateFromFortuneWheel() {
    onMagnetBoostActivated.Invoke();
    const bool first = !SaveManager::I()->LoadFirstBoost(boostSettings.style);
    magnetBoostRemainingTime += first ? FirstUseSeconds : magnetBoostTime;
    AddTimeAndStart();
}

void MagnetBoostManager::AddTimeAndStart() {
    // Assigned rather than multiplied, so stacked starts lengthen the boost without strengthening
    // it.
    v2::Player::magnetBoostMultiplier = magnetBoostMultiplier;
    SlideButtonIn();
    if (onScreenImage) {
        // The pulse loops forever, so the one from an earlier start is killed first; otherwise two
        // would drive the same scale.
        imagePulse.Kill();
        engine::Transform* t = onScreenImage->transform;
        imagePulse = engine::Sequence::Create()
                         .Append(engine::Tween::Scale(t, 0.8f, 1.0f))
                         .Append(engine::Tween::Scale(t, 1.0f, 1.0f))
                         .SetLoops(-1, engine::LoopType::Restart)
                         .SetTarget(t);
    }
    SaveManager::I()->SaveFirstBoost(boostSettings.style);
}

void MagnetBoostManager::Update() {
    // Leaving early while the boost is off makes the ending below run once per boost, not every
    // frame.
    if (magnetBoostRemainingTime <= 0.0f) return;
    magnetBoostRemainingTime -= engine::Time::deltaTime;
    if (magnetBoostRemainingTime <= 0.0f) {
        // A frame usually overshoots: 0.01 left minus 0.016 gives -0.006. Clamping keeps the rule
        // that off means exactly 0, and the next start adds to a clean zero.
        magnetBoostRemainingTime = 0.0f;
        v2::Player::magnetBoostMultiplier = 1.0f;
        imagePulse.Kill();
        SlideButtonOut();
    }
    // Runs on the ending frame too, so the label is refreshed with 0 while the button slides away.
    ShowTimeLeft();
}

void MagnetBoostManager::ShowTimeLeft() {
    if (onScreenButtonText) onScreenButtonText->text = timeLabel_.Text(magnetBoostRemainingTime);
}

void MagnetBoostManager::BoostCombo() {
    // A combo extends a running magnet but never starts one: 12 seconds become 27, while 0 stays
    // 0.
    if (magnetBoostRemainingTime <= 0.0f) return;
    magnetBoostRemainingTime += ComboSeconds;
    BoostManager::onBoostCombo.Invoke();
    BoostComboAddTextAnimation(static_cast<int>(ComboSeconds));
}

void MagnetBoostManager::BoostComboAddTextAnimation(int seconds) {
    if (boostAddValueText) boostAddValueText->text = "+" + std::to_string(seconds);
    PlayBoostLabel(boostAddValueTextRect.Get(), 2.0f);
}

void MagnetBoostManager::OtherPanelsOpened() {
    // Only the button leaves; the countdown goes on behind the other panel. With no time left the
    // button has already been sent out by Update.
    if (magnetBoostRemainingTime > 0.0f) SlideButtonOut();
}

void MagnetBoostManager::OtherPanelsClosed() {
    if (magnetBoostRemainingTime > 0.0f) SlideButtonIn();
}

void MagnetBoostManager::SlideButtonIn() {
    SlideBoostButtonIn(onScreenButtonRect.Get(), buttonSlide);
}

void MagnetBoostManager::SlideButtonOut() {
    engine::RectTransform* rect = onScreenButtonRect.Get();
    if (!rect) return;
    // Both directions share this handle, so a slide still under way is stopped before it can pull
    // x the other way.
    buttonSlide.Kill();
    // From the shown -110 the button first moves a little further left to -118.5, then crosses to
    // 151, 0.4 seconds in all.
    buttonSlide = engine::Sequence::Create()
                      .Append(engine::Tween::AnchorPosX(rect, ButtonSlideStartX, 0.25f))
                      .Append(engine::Tween::AnchorPosX(rect, ButtonHiddenX, 0.15f))
                      .SetTarget(rect);
}
