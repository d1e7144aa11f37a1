/*
 * Runs a prize wheel that opens when the player stands in its trigger for long enough. Spin takes
 * the next segment from a fixed landing order kept in the save file, WheelSpinner turns the wheel
 * to it, and OpenPrizeClaimPanel binds that segment's prize to the claim button. GetPrize then
 * starts a money burst or raises the event of the boost that was won. Unless the wheel runs on
 * adverts only, a claim also saves the time and restarts the countdown to the next free spin.
 */
#include "rewards/WheelOfFortuneManager.h"

#include <algorithm>
#include <cstdio>

#include "core/RemoteConfigUtils.h"
#include "core/TimeUtils.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"
#include "rewards/MoneyBurst.h"

namespace {

constexpr float kLabelLocalHeight = -0.21f;
constexpr float kPulseFactor = 1.2f;
constexpr float kPulseUpSeconds = 0.23f;
constexpr float kPulseDownSeconds = 0.13f;
constexpr engine::Vector2 kFreeSpinWaitingPosition{0.0f, 46.0f};
constexpr engine::Vector2 kFreeSpinReadyPosition{0.0f, -43.0f};

// Turns `t` so its up axis points along `direction`, by the smallest turn.
void PointUpAlong(engine::Transform* t, engine::Vector3 direction) {
    // A part without a usable rim point has a zero direction, and its picture and label keep the
    // rotation they have.
    if (direction.SqrMagnitude() == 0.0f) return;
    const engine::Vector3 up = t->Up();
    const engine::Vector3 axis = engine::Vector3::Cross(up, direction);
    const float angle = engine::Vector3::Angle(up, direction);
    // A cross product this short means the two directions lie on one line and give no axis to turn
    // about. The angle then tells whether they already agree or are opposed.
    if (axis.SqrMagnitude() < 1e-12f) {
        if (angle < 90.0f) return;
        // Pointing the other way: half a turn about the forward axis.
        t->SetRotation(engine::Quaternion::AngleAxis(180.0f, t->Forward()) * t->Rotation());
        return;
    }
    // The turn is multiplied on the left because its axis is in world space. With up at (0, 1, 0)
    // and a direction of (0, 0, 1) it is 90 degrees about (1, 0, 0).
    t->SetRotation(engine::Quaternion::AngleAxis(angle, axis.Normalized()) * t->Rotation());
}

std::string PrizeText(const PrizeProperties& prize) {
    switch (prize.prizeType) {
        case WheelPrizeType::Money:
            return "+" + std::to_string(prize.amount) + "$";
        case WheelPrizeType::SpeedBoost:
            return "VIP Day!";
        case WheelPrizeType::GoldenBoost:
            return "Gold Rush!";
        case WheelPrizeType::MagnetBoost:
            return "Super Magnet!";
    }
    return {};
}

}  // namespace

void WheelOfFortuneManager::ResetStatics() {
    isWheelActive = false;
    prizesCollected = 0;
    onWheelSpinEnds.Clear();
    onSpeedBoostClaimed.Clear();
    onGoldenBurgerBoostClaimed.Clear();
    onMagnetBoostClaimed.Clear();
}

void WheelOfFortuneManager::Start() {
    const auto remote =
        RemoteConfigUtils::GetRemoteJSONValue<WheelOfFortuneRemoteConfig>(RemoteDocument);
    // Without a remote document the wheel counts as advert-only, and the free spin's countdown is
    // not started.
    isOnlyAd = remote ? remote->isOnlyAd : true;
    isWheelActive = false;
    mainCam = engine::Camera::main();
    joystickCanvas = engine::GameObject::FindWithTag("Joystick");
    buttonsCanvas = engine::GameObject::FindWithTag("ButtonsCanvas");
    SetPartProperties();
    if (!isOnlyAd) CheckCooldown();
}

void WheelOfFortuneManager::SetPartProperties() {
    const engine::Vector3 centre = mainWheel ? mainWheel->Position() : transform->Position();
    for (FortuneWheelPart& part : wheelParts) {
        if (!part.partObject) continue;
        engine::Vector3 direction{};
        if (part.edgePoint) {
            const engine::Vector3 toRim = part.edgePoint->Position() - centre;
            if (toRim.Magnitude() > 0.00001f) direction = toRim.Normalized();
        }
        // Each call creates new pictures, so this runs once, from Start; a second call would lay
        // another set over the first.
        engine::GameObject* picture = engine::GameObject::Create("PrizeSprite");
        picture->transform->SetPosition(centre + direction * wheelPartSpriteRadius);
        picture->transform->SetParent(part.partObject->transform);
        PointUpAlong(picture->transform, direction);
        picture->AddComponent<engine::SpriteRenderer>()->sprite = part.prizeProperties.sprite;

        if (!part.text) continue;
        engine::Transform* label = part.text->transform;
        label->SetPosition(centre + direction * wheelPartTextRadius);
        label->SetParent(part.partObject->transform);
        // Read after the parent is set, since the fixed height is meant relative to the segment.
        engine::Vector3 local = label->LocalPosition();
        local.y = kLabelLocalHeight;
        label->SetLocalPosition(local);
        PointUpAlong(label, direction);
        // Only money needs a label, such as "$50" for an amount of 50. The other prizes are told
        // by their picture, and their text is emptied.
        part.text->text = part.prizeProperties.prizeType == WheelPrizeType::Money
                              ? "$" + std::to_string(part.prizeProperties.amount)
                              : std::string();
    }
}

void WheelOfFortuneManager::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject->CompareTag("Player")) playerStayTime = 0.0f;
}

void WheelOfFortuneManager::OnTriggerStay(engine::Collider* other) {
    if (!other || !other->gameObject->CompareTag("Player")) return;
    playerStayTime += engine::Time::fixedDeltaTime;
    // isPanelOpen is cleared only when the player leaves the trigger. A wheel that was just closed
    // therefore does not open again around a player who is still standing there.
    if (playerStayTime >= OpenAfterSeconds && !isPanelOpen) OpenWheelOfFortuneCanvas();
}

void WheelOfFortuneManager::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->gameObject->CompareTag("Player")) return;
    playerStayTime = 0.0f;
    isPanelOpen = false;
    isWheelActive = false;
}

engine::GameObject* WheelOfFortuneManager::CurrentSpinPanel() const {
    return isOnlyAd ? wheelSpinPanelOnlyAd.Get() : wheelSpinPanel.Get();
}

void WheelOfFortuneManager::OpenWheelOfFortuneCanvas() {
    isWheelActive = true;
    isPanelOpen = true;
    SetActive(joystickCanvas, false);
    SetActive(buttonsCanvas, false);
    // Goes with the onOtherUIClose in CloseWheel. Between the two SpeedBoostManager keeps its own
    // button off screen, so every opening needs its close.
    BoostManager::onOtherUIOpen.Invoke();
    if (mainCam) mainCam->cullingMask = wheelOnLayerMask;
    SetActive(wheelCam, true);
    SetActive(wheelSpinPanelOnlyAd, isOnlyAd);
    SetActive(wheelSpinPanel, !isOnlyAd);
    SetActive(claimPrizePanel, false);
}

void WheelOfFortuneManager::ClickFreeSpinButton() {
    SetActive(wheelSpinPanel, false);
    Spin();
}

void WheelOfFortuneManager::ClickWithAdSpinButton() {
    if (engine::GameObject* panel = CurrentSpinPanel()) panel->SetActive(false);
    Spin();
}

void WheelOfFortuneManager::Spin() {
    // A saved position below 0 (a damaged file) counts as the first entry.
    int index = std::max(0, engine::SaveFile().Load<int>(RowKey, 0));
    // The saved position may be one past the end. After the last entry of a row of 8, at index 7,
    // the save holds 8, and the next spin starts over at 0.
    if (index >= static_cast<int>(wheelSpinRow.size())) {
        engine::SaveFile().Save(RowKey, 0);
        index = 0;
    }
    const int segment = wheelSpinRow.empty() ? -1 : wheelSpinRow[index];
    if (segment < 0 || segment >= static_cast<int>(wheelParts.size())) {
        engine::Log::Warning("WheelOfFortune: the landing order has no segment at position " +
                             std::to_string(index) + "; nothing spun");
        // The click handlers hide the panel before they call Spin, so it is shown again when
        // nothing turns; otherwise the player would have no button left.
        if (engine::GameObject* panel = CurrentSpinPanel()) panel->SetActive(true);
        return;
    }
    WheelSpinner(wheelParts[segment]);
    engine::SaveFile().Save(RowKey, index + 1);
}

void WheelOfFortuneManager::WheelSpinner(const FortuneWheelPart& part) {
    if (!mainWheel) return;
    spinning = true;
    spinSequence.Kill();
    // The callback runs after this method has returned, so it gets its own copy of the part and
    // not the reference.
    const FortuneWheelPart stopped = part;
    spinSequence = engine::Sequence::Create();
    // Despite its name, `radian` is used in degrees: it is added to SpinTurnsDegrees to turn the
    // wheel some extra way before it stops at the segment.
    spinSequence
        .Append(engine::Tween::RotateLocal(mainWheel.Get(),
                                           {0.0f, part.radian + SpinTurnsDegrees, 0.0f},
                                           wheelSpinDuration, engine::RotateMode::Beyond360)
                    .SetEase(wheelSpinEase))
        .OnComplete([this, stopped] { OpenPrizeClaimPanel(stopped); })
        .SetTarget(gameObject);
}

void WheelOfFortuneManager::OpenPrizeClaimPanel(const FortuneWheelPart& part) {
    onWheelSpinEnds.Invoke();
    if (claimPrizeExplanationText)
        claimPrizeExplanationText->text = PrizeText(part.prizeProperties);
    if (claimImage && part.spriteObject)
        if (const auto* renderer = part.spriteObject->GetComponent<engine::SpriteRenderer>())
            claimImage->sprite = renderer->sprite;
    if (claimPrizeButton) {
        // Listeners left from an earlier spin are removed first, or one tap would pay out that
        // prize too. The new one holds a copy of the prize.
        claimPrizeButton->onClick.RemoveAllListeners();
        const PrizeProperties prize = part.prizeProperties;
        claimPrizeButton->onClick.AddListener(this, [this, prize] { GetPrize(prize); });
    }
    if (!part.partObject) {
        SetActive(claimPrizePanel, true);
        return;
    }
    engine::Transform* pulsed = part.partObject->transform;
    // The resting scale is kept so that the pulse can return to it. At a scale of 1 the segment
    // grows to 1.2 and back twice, and the claim panel appears after 0.72 seconds.
    const engine::Vector3 rest = pulsed->LocalScale();
    const float big = rest.x * kPulseFactor;
    pulseSequence.Kill();
    pulseSequence = engine::Sequence::Create();
    pulseSequence.Append(engine::Tween::Scale(pulsed, big, kPulseUpSeconds))
        .Append(engine::Tween::Scale(pulsed, rest, kPulseDownSeconds))
        .Append(engine::Tween::Scale(pulsed, big, kPulseUpSeconds))
        .Append(engine::Tween::Scale(pulsed, rest, kPulseDownSeconds))
        .OnComplete([this] { SetActive(claimPrizePanel, true); })
        .SetTarget(gameObject);
}

// `prize` refers to the copy held by the claim button's listener, so it must be read before the
// listeners are removed below.
void WheelOfFortuneManager::GetPrize(const PrizeProperties& prize) {
    switch (prize.prizeType) {
        case WheelPrizeType::Money:
            CollectMoney(prize.amount);
            break;
        case WheelPrizeType::SpeedBoost:
            onSpeedBoostClaimed.Invoke();
            break;
        case WheelPrizeType::GoldenBoost:
            onGoldenBurgerBoostClaimed.Invoke();
            break;
        case WheelPrizeType::MagnetBoost:
            onMagnetBoostClaimed.Invoke();
            break;
    }
    ++prizesCollected;
    spinning = false;
    // One prize per spin: a second tap on the same panel pays nothing.
    if (claimPrizeButton) claimPrizeButton->onClick.RemoveAllListeners();
    SetActive(claimPrizePanel, false);
    if (engine::GameObject* panel = CurrentSpinPanel()) panel->SetActive(true);
    if (!isOnlyAd) {
        // Saved first, because CheckCooldown works out the remaining seconds from this entry.
        engine::SaveFile().Save(CooldownKey, engine::Clock::Now());
        CheckCooldown();
    }
}

void WheelOfFortuneManager::CollectMoney(int amount) {
    // No money is added here: the amount and the kind of payment are handed to MoneyBurst::Run,
    // which runs as a coroutine.
    MoneyBurst burst;
    burst.iconTemplate = moneyIconUI;
    burst.start = moneyStartPosition;
    burst.aim = moneyAimPosition;
    burst.parent = wheelCanvas ? wheelCanvas->transform : nullptr;
    burst.settle = MoneyBurst::Settle::FourBeats;
    burst.payment = MoneyBurst::Payment::ChestBoost;
    StartCoroutine(MoneyBurst::Run(burst, amount));
}

void WheelOfFortuneManager::CheckCooldown() {
    // The old countdown is stopped first, otherwise two of them would write different times to the
    // same label and button.
    StopCoroutine(cooldownCoroutine);
    int seconds = 0;
    if (const auto saved = engine::SaveFile().TryLoad<engine::DateTime>(CooldownKey)) {
        seconds = TimeUtils::I()->WheelOfFortuneCooldown(*saved, cooldownSeconds);
        cooldown = seconds;
    } else {
        // With no saved time the seconds stay 0, so the free spin is ready at once, and the
        // present moment becomes the saved time.
        engine::SaveFile().Save(CooldownKey, engine::Clock::Now());
    }
    cooldownCoroutine = StartCoroutine(StartCooldown(seconds));
}

void WheelOfFortuneManager::ShowCooldown(int seconds) {
    // Ready and waiting exclude each other: at 0 the free button can be pressed and the advert
    // button is hidden, above 0 it is the other way round.
    const bool ready = seconds <= 0;
    if (cooldownText) {
        if (ready) {
            cooldownText->text = "SPIN NOW!";
        } else {
            char text[32];
            // Minutes and seconds: 125 gives "02:05m". Hours are not split off, so 3600 gives
            // "60:00m".
            std::snprintf(text, sizeof text, "%02d:%02dm", seconds / 60, seconds % 60);
            cooldownText->text = text;
        }
    }
    if (freeSpinButton) {
        engine::EnsureRectTransform(freeSpinButton->gameObject)
            ->SetAnchoredPosition(ready ? kFreeSpinReadyPosition : kFreeSpinWaitingPosition);
        freeSpinButton->interactable = ready;
    }
    if (freeSpinButtonImage) freeSpinButtonImage->color = {1.0f, 1.0f, 1.0f, ready ? 1.0f : 0.5f};
    if (spinWithAdButton) spinWithAdButton->gameObject->SetActive(!ready);
}

engine::Routine WheelOfFortuneManager::StartCooldown(int seconds) {
    // Counts down to 0 inclusive, because it is the call with 0 that frees the button. Starting at
    // 3 it shows 3, 2, 1 and is ready after three seconds; a negative start counts as 0.
    for (int i = std::max(seconds, 0); i >= 0; --i) {
        ShowCooldown(i);
        co_await engine::WaitForSeconds(1.0);
    }
}

void WheelOfFortuneManager::ClosePanels() {
    SetActive(claimPrizePanel, false);
    // isPanelOpen is left as it is, which is what keeps the wheel shut until the player has walked
    // out of the trigger.
    isWheelActive = false;
    if (engine::GameObject* panel = CurrentSpinPanel()) panel->SetActive(false);
}

void WheelOfFortuneManager::CloseWheel() {
    // Undoes what OpenWheelOfFortuneCanvas changed: the camera's layers, the wheel camera, and the
    // joystick and button canvases.
    if (mainCam) mainCam->cullingMask = wheelOffLayerMask;
    ClosePanels();
    SetActive(wheelCam, false);
    SetActive(joystickCanvas, true);
    SetActive(buttonsCanvas, true);
    BoostManager::onOtherUIClose.Invoke();
}
