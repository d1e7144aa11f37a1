/*
 * Runs the onboarding from one scene component: Start reads the level style, builds the first step
 * for the chosen initial state and hands it to the machine, and each frame then updates the
 * machine before the arrow. The rest serves the steps: aiming the arrow, unlock thresholds, table
 * and money counts, camera shots and the lifting of locks. Thresholds come from a remote record,
 * cached once found, with the scene's values as fallback. Start has to run before Update has any
 * effect, since the machine is created there.
 */
#include "presentation/tutorial/Tutorial.h"

#include "core/RemoteConfigUtils.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/Platform.h"
#include "growth/ExtendRestaurant.h"
#include "growth/PlatformParts.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/tutorial/BaseState.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/TutorialStateMachine.h"
#include "presentation/tutorial/steps/InitState.h"
#include "presentation/tutorial/steps/LevelBasedInitState.h"

namespace {

void EnableCollider(const engine::Ref<engine::Collider>& collider, bool enabled) {
    if (collider) collider->SetEnabled(enabled);
}

}  // namespace

Tutorial::Tutorial() = default;
// Defined here, where TutorialStateMachine is a complete type; the header only declares it, and
// the unique_ptr needs the full type to delete it.
Tutorial::~Tutorial() = default;

void Tutorial::Start() {
    // Comes before the enabled check, so levelStyle is set even when the tutorial is switched off.
    SetLevelProgression();
    if (!enabled) return;
    // Read before any step runs, because UpdateArrows later sets the scale to zero near a target
    // and that zero must not become the normal size.
    if (dirArrow) dirArrowInitialScale = dirArrow->transform->LocalScale();
    std::shared_ptr<tutorial::BaseState> first;
    if (initialState == InitialState::MultiLevelInitState)
        first = std::make_shared<tutorial::LevelBasedInitState>(this, player);
    else
        first = std::make_shared<tutorial::InitState>(this, player);
    stateMachine = std::make_unique<TutorialStateMachine>(this, player, std::move(first));
    stateMachine->Start();
}

void Tutorial::Update() {
    if (!enabled || !stateMachine) return;
    // Steps go first, so a target they set in this frame is already used by the arrow.
    stateMachine->Update();
    UpdateArrows();
}

std::string_view Tutorial::CurrentStepName() const {
    const tutorial::BaseState* step = stateMachine ? stateMachine->Current() : nullptr;
    return step ? step->Name() : std::string_view{};
}

void Tutorial::SetDirArrowTarget(engine::Transform* target) {
    dirArrowTarget = target;
    // Only switches the arrow; its turn and its scale follow in the next UpdateArrows.
    if (dirArrow) dirArrow->SetActive(target != nullptr);
}

void Tutorial::SetDirArrowTarget(const engine::Ref<engine::GameObject>& target) {
    SetDirArrowTarget(target ? target->transform : nullptr);
}

void Tutorial::UpdateArrows() {
    engine::GameObject* arrow = dirArrow.Get();
    engine::Transform* target = dirArrowTarget.Get();
    // An arrow that something else has switched off stays off here, even with a target, until
    // SetDirArrowTarget switches it on again.
    if (arrow && arrow->ActiveSelf() && target) {
        arrow->SetActive(true);
        if (engine::GameObject* holder = dirArrowHolder.Get()) {
            // One turn at a time: the newest aim replaces the last.
            arrowTurn.Kill();
            arrowTurn =
                engine::Tween::LookAt(holder->transform, target->Position(), ArrowTurnSeconds);
            // A target higher or lower than the holder would tilt it, so the x angle is set to
            // zero while y and z are kept.
            const engine::Vector3 euler = holder->transform->LocalEulerAngles();
            holder->transform->SetLocalEulerAngles({0.0f, euler.y, euler.z});
        }
        // Nearness hides the arrow by scale, not by deactivating it: an inactive arrow would fail
        // the ActiveSelf test above and not return when the player walks away. At distance 1.4 the
        // scale is zero; at exactly 1.5 it is the initial one.
        const bool near =
            tutorial::BaseState::CompareDistance(arrow->transform, target, ArrowHideDistance);
        arrow->transform->SetLocalScale(near ? engine::Vector3{} : dirArrowInitialScale);
    } else if (!target && arrow) {
        // Covers a target that is gone without a call to SetDirArrowTarget.
        arrow->SetActive(false);
    }
}

// Counts the filled entries in the table lists and skips a missing platform: 4 burger tables, 3
// cafe tables and no sushi platform give 7.
int Tutorial::GetTotalTableCount() const {
    int count = 0;
    for (const auto* platform : {&burgerPlatform, &cafePlatform, &sushiPlatform})
        if (*platform)
            for (const auto& table : (*platform)->tables)
                if (table) ++count;
    return count;
}

const std::optional<TutorialRemoteConfig>& Tutorial::GetRemoteConf() {
    // A found record is kept for this component's lifetime, so all thresholds come from the same
    // record; a failed lookup leaves it empty and the next call tries again.
    if (!remoteConfig)
        remoteConfig = RemoteConfigUtils::GetRemoteJSONValue<TutorialRemoteConfig>("Onboarding");
    return remoteConfig;
}

void Tutorial::SetLevelProgression() {
    sceneOptionsRemoteConfig =
        RemoteConfigUtils::GetRemoteJSONValue<SceneOptionsRemoteConfig>("levelOptions");
    // Set first, so that a missing record or a name ParseEnum doesn't know leaves singleLevel.
    levelStyle = LevelStyle::singleLevel;
    if (sceneOptionsRemoteConfig)
        if (auto style = ParseEnum<LevelStyle>(sceneOptionsRemoteConfig->activeLevelType))
            levelStyle = *style;
}

// Each getter takes its field from the remote record when there is one, else from the member of
// the same name. With no record and default settings, UpgradeUnlockMoney returns 1000. The choice
// is made for the record as a whole, not field by field.
#define TUTORIAL_THRESHOLD(Type, Name, field)  \
    Type Tutorial::Name() {                    \
        const auto& remote = GetRemoteConf();  \
        return remote ? remote->field : field; \
    }
TUTORIAL_THRESHOLD(float, UpgradeUnlockTime, upgradeUnlockTime)
TUTORIAL_THRESHOLD(int, UpgradeUnlockTableCount, upgradeUnlockTableCount)
TUTORIAL_THRESHOLD(int, UpgradeUnlockMoney, upgradeUnlockMoney)
TUTORIAL_THRESHOLD(float, DailyQuestUnlockTime, dailyQuestUnlockTime)
TUTORIAL_THRESHOLD(int, DailyQuestUnlockTableCount, dailyQuestUnlockTableCount)
TUTORIAL_THRESHOLD(int, DailyQuestUnlockMoney, dailyQuestUnlockMoney)
TUTORIAL_THRESHOLD(float, MapStationUnlockTime, mapStationUnlockTime)
TUTORIAL_THRESHOLD(int, MapStationUnlockTableCount, mapStationUnlockTableCount)
TUTORIAL_THRESHOLD(int, MapStationUnlockMoney, mapStationUnlockMoney)
TUTORIAL_THRESHOLD(float, LandUnlockTime, landUnlockTime)
TUTORIAL_THRESHOLD(int, LandUnlockTableCount, landUnlockTableCount)
TUTORIAL_THRESHOLD(int, LandUnlockMoney, landUnlockMoney)
TUTORIAL_THRESHOLD(float, KioskUnlockTime, kioskUnlockTime)
TUTORIAL_THRESHOLD(int, KioskUnlockMoney, kioskUnlockMoney)
#undef TUTORIAL_THRESHOLD

int Tutorial::BurgerExtensionParts() const {
    const Platform* platform = burgerPlatform.Get();
    const PlatformParts* parts = platform ? platform->platformParts.Get() : nullptr;
    return parts ? parts->extendPartCount : 0;
}

int Tutorial::BurgerExtensionLimit() const {
    const Platform* platform = burgerPlatform.Get();
    const PlatformParts* parts = platform ? platform->platformParts.Get() : nullptr;
    if (!parts) return 0;
    return PlatformParts::ExtendLimit(parts->platformType,
                                      static_cast<int>(parts->platformParts.size()));
}

int Tutorial::LifetimeMoney() const {
    // A wallet found by the search is not stored, so the search repeats on each call while score
    // is unset.
    const Score* wallet = score ? score.Get() : engine::FindObjectOfType<Score>(true);
    return wallet ? wallet->lifetimeScore : 0;
}

void Tutorial::ShowCamera(std::string_view targetName) {
    CameraTutorial* cameras =
        camTutorial ? camTutorial.Get() : engine::FindObjectOfType<CameraTutorial>(true);
    if (cameras) cameras->SetCameraTarget(targetName);
}

void Tutorial::RemoveBurgerExtendLock() {
    engine::GameObject* lock = burgerExtendPartLock.Get();
    // Without the lock object the whole unlocking is skipped, including the collider, the wall and
    // the event.
    if (!lock) return;
    // The lock shrinks to nothing over one second, but the collider below is enabled at once,
    // without waiting for it.
    engine::Tween::Scale(lock->transform, 0.0f, 1.0f);
    engine::SetActive(burgerExtendPartMoneyText, true);
    EnableCollider(burgerExtendPartCol, true);
    engine::SetActive(burgerExtendPartWall, false);
    // Raised last, so listeners find the text, collider and wall already switched.
    ExtendRestaurant::onExtendTutorialStarted.Invoke(burgerExtendScript.Get());
}

void Tutorial::RemoveCafeLock() {
    // Once the saved step has moved past INIT this does nothing; LiftCafeLock is the way to open
    // the pad regardless.
    if (LoadProgress<CafeOnboarding>(CafeOnboardingKey) != CafeOnboarding::INIT) return;
    LiftCafeLock();
}

void Tutorial::RemoveSushiLock() {
    if (LoadProgress<CafeOnboarding>(CafeOnboardingKey) != CafeOnboarding::INIT) return;
    LiftSushiLock();
}

// Each part is handled on its own, so a missing one does not stop the others, unlike in
// RemoveBurgerExtendLock. Repeating the call sets the same states again.
void Tutorial::LiftCafeLock() {
    engine::SetActive(coffeeUnlockLock, false);
    engine::SetActive(coffeeUnlockMoneyText, true);
    EnableCollider(coffeeUnlockCol, true);
    engine::SetActive(coffeeUnlockWall, false);
    if (cafePlatformUnlock) cafePlatformUnlock->SetRewardedPopupShowable();
}

void Tutorial::LiftSushiLock() {
    engine::SetActive(sushiUnlockLock, false);
    engine::SetActive(sushiUnlockMoneyText, true);
    EnableCollider(sushiUnlockCol, true);
    engine::SetActive(sushiUnlockWall, false);
    if (sushiPlatformUnlock) sushiPlatformUnlock->SetRewardedPopupShowable();
}

void Tutorial::SetMapCanvasInteractable(bool interactable) {
    engine::Canvas* canvas = mapCanvas.Get();
    if (auto* group = canvas ? canvas->GetComponent<engine::CanvasGroup>() : nullptr)
        group->interactable = interactable;
}

int Tutorial::MapCanvasSortingOrder() const {
    return mapCanvas ? mapCanvas->sortingOrder : 0;
}

void Tutorial::SetMapCanvasSortingOrder(int order) {
    if (mapCanvas) mapCanvas->sortingOrder = order;
}

void Tutorial::MoveMapCamTo(const engine::Ref<engine::GameObject>& place, float seconds) {
    // The place's position is read once, at the call, so the camera does not follow a place that
    // moves during the tween.
    if (mapCam && place)
        engine::Tween::Move(mapCam->transform, place->transform->Position(), seconds);
}
