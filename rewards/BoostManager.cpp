/*
 * Counts served VIP customers until a pickup is due, asks for one through onBoostSpawn, and runs
 * the panel from which its boost is collected. A touched pickup comes in through SetBoostPanel,
 * which opens the bottom or the middle panel at once or after a pause. Collecting hides both
 * panels and passes the record on through onBoostActivated, while leaving or declining ends in
 * ClosePanel. The events reach this object only between Awake and OnDestroy.
 */
#include "rewards/BoostManager.h"

#include "ads/AdRemoteConfig.h"
#include "ads/BoostActivateRewardedButton.h"
#include "core/SaveManager.h"
#include "core/carrying/Player.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/BoostLabel.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/SpeedBoostManager.h"

namespace {

// The bottom panel's background: resting off screen, and its slide stops.
constexpr float kBackgroundHiddenY = -420.0f;
constexpr float kBackgroundOvershootY = 243.5f;
constexpr float kBackgroundDipY = 164.0f;
constexpr float kBackgroundOpenY = 239.0f;
// Entries into one pickup after which the panel opens only after a pause.
constexpr int kImmediateEntries = 2;
constexpr float kDelayedOpenSeconds = 1.0f;
constexpr float kDeclineDelaySeconds = 2.0f;
constexpr const char* kShowDecline = "ShowNoThanksButton";

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Switches the object a component sits on; a Ref<GameObject> goes to the plain overload above,
// which the language prefers to a template. Both skip an unset reference.
template <class T>
void SetShown(const engine::Ref<T>& component, bool shown) {
    if (component) component->gameObject->SetActive(shown);
}

}  // namespace

void BoostManager::ResetStatics() {
    onBoostPanelActivate.Clear();
    onBoostActivated.Clear();
    onVipCustomerServed.Clear();
    onBoostSpawn.Clear();
    onBoostSpawnedByPlayer.Clear();
    onOtherUIOpen.Clear();
    onOtherUIClose.Clear();
    onPlayerExitBoost.Clear();
    onBoostClaimedForDestroy.Clear();
    onBoostCombo.Clear();
    boostLifeTimeStatic = 20.0f;
    boostsCollected = 0;
    BoostSpawnPositionAndLifeTimeManager::onBoostDestroyed.Clear();
    BoostSpawnPositionAndLifeTimeManager::pickupsDropped = 0;
}

void BoostManager::Awake() {
    boostLifeTimeStatic = boostLifeTime;
    servedVipCount = 0;
    panelHandle = onBoostPanelActivate.Subscribe(
        this,
        [this](const BoostSettings& b, engine::GameObject* pickup) { SetBoostPanel(b, pickup); });
    servedHandle = onVipCustomerServed.Subscribe(
        this, [this](engine::GameObject* customer, Server* server, bool fromSpeedBoost) {
            VipCustomerServed(customer, server, fromSpeedBoost);
        });
    exitHandle = onPlayerExitBoost.Subscribe(
        this, [this](engine::GameObject* pickup) { ClosePanel(pickup); });
    comboHandle = onBoostCombo.Subscribe(this, [this] { BoostComboAnimation(); });
    destroyedHandle = BoostSpawnPositionAndLifeTimeManager::onBoostDestroyed.Subscribe(
        this, [this](engine::GameObject* pickup) { RemoveDestroyedBoostFromList(pickup); });
}

void BoostManager::Start() {
    SetRandomVipServeCount();
    AdRemoteConfig* config = AdRemoteConfig::I();
    // The delay holds back the first pickup only.
    randomVipServeCount += config->GetCollectibleBoostVipServeDelayCount(boostVipServeDelayCount);
    boostSpawnRow = config->GetBoostSpawnOrder(boostSpawnRow);
    boostRow = 0;
}

// The listeners capture this object, so each handle taken in Awake is given back here; a new
// subscription needs a line in both places.
void BoostManager::OnDestroy() {
    onBoostPanelActivate.Unsubscribe(panelHandle);
    onVipCustomerServed.Unsubscribe(servedHandle);
    onPlayerExitBoost.Unsubscribe(exitHandle);
    onBoostCombo.Unsubscribe(comboHandle);
    BoostSpawnPositionAndLifeTimeManager::onBoostDestroyed.Unsubscribe(destroyedHandle);
}

bool BoostManager::IsAnyBoostActive() {
    return SpeedBoostManager::speedBoostRemainingTime > 0.0f ||
           MagnetBoostManager::magnetBoostRemainingTime > 0.0f ||
           !GoldenBurgerBoostManager::goldenBurgerActiveLands.empty();
}

void BoostManager::SetRandomVipServeCount() {
    const int fallback = engine::Random::RangeInclusive(minVipServeCount, maxVipServeCount);
    randomVipServeCount = AdRemoteConfig::I()->GetCollectibleBoostServeCount(fallback);
}

// Customers who came during a speed boost do not count. With a drawn count of 4 and a start delay
// of 2, the sixth counted customer brings the first turn; after that the count runs from 0 against
// a fresh draw without the delay.
void BoostManager::VipCustomerServed(engine::GameObject* custTransform, Server* server,
                                     bool fromSpeedBoost) {
    if (fromSpeedBoost) return;
    if (++servedVipCount < randomVipServeCount) return;
    servedVipCount = 0;
    SetRandomVipServeCount();
    // The count is already reset here, so an empty order warns once per due turn and not for every
    // later customer.
    if (boostSpawnRow.empty()) {
        engine::Log::Warning("BoostManager: no boost spawn order, the due pickup drops nothing");
        return;
    }
    // The row wraps on use: with three styles the index goes 0, 1, 2, is left at 3, and becomes 0
    // at the next due turn.
    if (boostRow < 0 || boostRow >= static_cast<int>(boostSpawnRow.size())) boostRow = 0;
    const BoostStyle style = boostSpawnRow[static_cast<std::size_t>(boostRow++)];
    // A speed turn drops nothing: the speed boost is offered on screen instead.
    if (style == BoostStyle::Speed) return;
    onBoostSpawn.Invoke(custTransform, style);
    if (dynamic_cast<v2::Player*>(server)) onBoostSpawnedByPlayer.Invoke(style);
}

void BoostManager::SetBoostPanel(const BoostSettings& b, engine::GameObject* collidedObject) {
    if (!collidedObject) return;
    // Pickups that expired away from the player never report back: drop them here.
    std::erase_if(collideCount,
                  [](const auto& entry) { return !engine::Object::IsAlive(entry.first); });
    // A first entry inserts 0 and each later one adds 1, so the first two entries (0 and 1) open
    // the panel at once, while the third (2) and those after it wait a second.
    auto [it, inserted] = collideCount.try_emplace(collidedObject->Id(), 0);
    if (!inserted) ++it->second;
    if (it->second < kImmediateEntries) {
        OpenPanel(b);
        return;
    }
    // Entering again restarts the pause instead of queueing a second opening. The record is copied
    // because `b` is a reference that need not outlive the wait.
    midPanelOpenSequence.Kill();
    const BoostSettings settings = b;
    midPanelOpenSequence = engine::Sequence::Create()
                               .AppendInterval(kDelayedOpenSeconds)
                               .AppendCallback([this, settings] { OpenPanel(settings); })
                               .SetTarget(this);
}

int BoostManager::CollideCount(const engine::GameObject* pickup) const {
    if (!pickup) return -1;
    auto it = collideCount.find(pickup->Id());
    return it == collideCount.end() ? -1 : it->second;
}

void BoostManager::OpenPanel(const BoostSettings& b) {
    if (isBottomPanel)
        OpenBottomPanel(b);
    else
        OpenMiddlePanel(b);
}

void BoostManager::OpenBottomPanel(const BoostSettings& b) {
    engine::RectTransform* background = boostPanelBackground.Get();
    if (background) background->SetAnchoredPosition({0.0f, kBackgroundHiddenY});
    SetShown(boostPanel, true);
    for (const auto& image : uiImageObjects) SetShown(image, false);
    // A close still sliding would hide the panel in its last callback, so it is killed before the
    // new slide starts.
    backgroundSlide.Kill();
    if (background)
        backgroundSlide =
            engine::Sequence::Create()
                .Append(engine::Tween::AnchorPosY(background, kBackgroundOvershootY, 0.25f))
                .Append(engine::Tween::AnchorPosY(background, kBackgroundDipY, 0.1f))
                .Append(engine::Tween::AnchorPosY(background, kBackgroundOpenY, 0.15f))
                .SetTarget(background);
    if (header) header->text = b.header;
    if (explanation) explanation->text = b.explanation;
    SetShown(b.uiImage, true);
}

void BoostManager::OpenMiddlePanel(const BoostSettings& b) {
    if (rewardedButtonScript) rewardedButtonScript->boostSettings = b;
    SetShown(boostPanelMid, true);
    const bool spent = SaveManager::I()->LoadFirstBoost(b.style);
    SetShown(collectWithAdButton, spent);
    SetShown(firstCollectButtonMid, !spent);
    if (firstCollectButtonMid) {
        // Each opening adds a listener; without this removal one tap would collect once for every
        // earlier opening as well, with the older records.
        firstCollectButtonMid->onClick.RemoveAllListeners();
        const BoostSettings settings = b;
        firstCollectButtonMid->onClick.AddListener(
            this, [this, settings] { CollectWithAdButtonClicked(settings); });
    }
    for (const auto& image : uiImageObjectsMid) SetShown(image, false);
    if (headerMid) headerMid->text = b.header;
    if (explanationMid) explanationMid->text = b.explanation;
    SetShown(b.uiImageMid, true);
    SetShown(noThanksButtonMid, false);
    if (!spent) return;
    // The decline button comes only after a moment, so a stray tap cannot waste the pickup.
    CancelInvoke(kShowDecline);
    // The key is cancelled first, as a timer left from an opening less than 2 s earlier would show
    // the button too soon in this one.
    Invoke(
        kShowDecline, [this] { SetShown(noThanksButtonMid, true); }, kDeclineDelaySeconds);
}

// The argument is not used, which is why CloseButtonClick can pass null. In the middle variant a
// pending delayed opening is killed too, or the panel would pop up after the player had left.
void BoostManager::ClosePanel(engine::GameObject* /*collidedObject*/) {
    if (!isBottomPanel) {
        midPanelOpenSequence.Kill();
        SetShown(boostPanelMid, false);
        return;
    }
    engine::RectTransform* background = boostPanelBackground.Get();
    if (!background) {
        SetShown(boostPanel, false);
        return;
    }
    // The panel object stays active until the slide has ended, since hiding it earlier would cut
    // the movement off. Killing the old slide first keeps an opening and a closing from moving the
    // background together.
    backgroundSlide.Kill();
    backgroundSlide =
        engine::Sequence::Create()
            .Append(engine::Tween::AnchorPosY(background, kBackgroundOvershootY, 0.25f))
            .Append(engine::Tween::AnchorPosY(background, kBackgroundHiddenY, 0.15f))
            .AppendCallback([this] { SetShown(boostPanel, false); })
            .SetTarget(background);
}

void BoostManager::CloseButtonClick() {
    onBoostClaimedForDestroy.Invoke();
    ClosePanel(nullptr);
}

void BoostManager::CollectWithAdButtonClicked(const BoostSettings& b) {
    // A copy: the record may live in a listener that the event reaches.
    const BoostSettings settings = b;
    // Both variants go off at once, without the closing slide, and the event is sent last, when
    // the panels are hidden and the count is raised.
    SetShown(boostPanel, false);
    SetShown(boostPanelMid, false);
    ++boostsCollected;
    onBoostActivated.Invoke(settings);
}

void BoostManager::BoostComboAnimation() {
    PlayBoostLabel(boostComboText.Get(), 1.0f);
}

// Only a pickup the player stood on reports its end here; the counts of the others are removed by
// SetBoostPanel at the next touch.
void BoostManager::RemoveDestroyedBoostFromList(engine::GameObject* boostObj) {
    if (boostObj) collideCount.erase(boostObj->Id());
}
