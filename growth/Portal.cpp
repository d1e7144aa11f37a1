/*
 * Reads the saved key count at start and again on onGetPortalKey, and derives the price text, the
 * open flag and the particle look from it. A player's collision with the open portal starts a
 * transition that empties the tray and the wallet, clears the level's data and then loads the next
 * scene. The trigger around the portal is separate from that: it scales the popup in and out. Key
 * spending is a second path, which counts remainingKeysForLevel down and opens the portal at zero.
 */
#include "growth/Portal.h"

#include <algorithm>
#include <string>

#include "core/LevelManager.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "growth/PortalKeyManager.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/ComponentTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void Portal::Start() {
    // Raised before the first check because the need is the target of the open test: with a need
    // of 0, a count of 0 would open the portal at once.
    if (startRemainingKeysConstant < 1) {
        engine::Log::Warning("Portal: a need of " + std::to_string(startRemainingKeysConstant) +
                             " keys reads as 1");
        startRemainingKeysConstant = 1;
    }
    keyHandle = PortalKeyManager::onGetPortalKey.Subscribe(this, [this] { CheckPortalKeyCount(); });
    // Keys saved before this scene raise no event here, so the first check is made directly.
    CheckPortalKeyCount();
}

void Portal::OnDestroy() {
    // The event is static and outlives this component, while the handler holds `this`.
    PortalKeyManager::onGetPortalKey.Unsubscribe(keyHandle);
}

void Portal::ShowPrice(int shown) {
    if (priceText)
        priceText->text = std::to_string(shown) + "/" + std::to_string(startRemainingKeysConstant);
}

void Portal::CheckPortalKeyCount() {
    // The event carries no count, so a key has to be saved before onGetPortalKey is raised.
    currentKeyCount = SaveManager::LoadIfExists<int>(SaveManager::PORTAL_KEY, 0);
    // The text is capped but the stored count is not: 7 keys for a need of 5 show "5/5", while the
    // particles use 7/5.
    ShowPrice(std::min(currentKeyCount, startRemainingKeysConstant));
    if (currentKeyCount >= startRemainingKeysConstant) isPortalOpen = true;
    UpdateParticles();
}

// Grows with the count, past its full look when more keys than needed are held.
void Portal::UpdateParticles() {
    if (!portalParticle) return;
    // With 2 of 4 keys x is 0.5, giving lifetime 0.5, alpha 0.5, rate 7.5 and scale 0.8. The lower
    // bound of 1 keeps the division valid if this runs before Start has corrected the need.
    const float x = static_cast<float>(currentKeyCount) /
                    static_cast<float>(std::max(1, startRemainingKeysConstant));
    portalParticle->startLifetime = 0.2f * x + 0.4f;
    portalParticle->startColor = engine::Color{1.0f, 1.0f, 1.0f, x};
    portalParticle->emissionRate = 9.0f * x + 3.0f;
    const float scale = 0.7f * x + 0.45f;
    portalParticle->transform->SetLocalScale({scale, scale, scale});
}

void Portal::OnCollisionEnter(const engine::Collision& collision) {
    if (!isPortalOpen || !collision.gameObject || !collision.gameObject->CompareTag("Player"))
        return;
    GoToNextLevel();
}

void Portal::GoToNextLevel() {
    // A second start would wipe the next level's fresh file again and count
    // the level up twice.
    if (transitionStarted) return;
    transitionStarted = true;
    StartCoroutine(Transition());
}

engine::Routine Portal::Transition() {
    co_await engine::WaitForSeconds(TransitionDelaySeconds);
    if (loadingCanvas) loadingCanvas->SetActive(true);
    // The bar is full after 2.0 seconds and the scene loads after 2.2, so it is seen full briefly.
    if (loadingScreenFillBar)
        engine::Tween::FillAmount(loadingScreenFillBar.Get(), 1.0f, LoadingBarSeconds);
    Score* wallet = Score::I();
    // Money still counting in would land in the emptied wallet.
    wallet->CompleteCountUps();
    wallet->SetScore(0);
    if (player) player->ClearAllFoodOnTray();
    SaveManager::I()->ClearAllDataBeforeNextLevel();
    // Zeroed again, in memory and in the save, after the clearing, so the next scene starts from
    // an empty wallet.
    wallet->score = 0;
    engine::SaveFile().Save(SaveManager::SCORE, 0);
    co_await engine::WaitForSeconds(LoadDelaySeconds);
    LevelManager::LoadNextScene();
}

void Portal::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag("Player") || !popupRect) return;
    engine::Transform* popup = popupRect->transform;
    popup->SetLocalScale({0.0f, 0.0f, 0.0f});
    popupRect->gameObject->SetActive(true);
    // A hide still running would switch the popup off when it completes, just after it was shown.
    uiShowHideSequence.Kill();
    uiShowHideSequence = engine::Sequence::Create()
                             .Append(engine::Tween::Scale(popup, 1.15f, 0.15f))
                             .Append(engine::Tween::Scale(popup, 1.0f, 0.25f))
                             .SetTarget(popupRect->gameObject);
}

void Portal::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    Score::I()->ResetElapsedTime();
    StopCoroutine(soundOffRoutine);
    uiShowHideSequence.Kill();
    if (!popupRect) return;
    engine::Transform* popup = popupRect->transform;
    // The popup stays active until it has shrunk; the reference is tested then because the object
    // may be gone.
    engine::Ref<engine::GameObject> object(popupRect->gameObject);
    uiShowHideSequence = engine::Sequence::Create()
                             .Append(engine::Tween::Scale(popup, 1.15f, 0.15f))
                             .Append(engine::Tween::Scale(popup, 0.0f, 0.25f))
                             .OnComplete([object] {
                                 if (object) object->SetActive(false);
                             })
                             .SetTarget(popupRect->gameObject);
}

void Portal::MoneySpending() {
    keySpendTimer += engine::Time::deltaTime;
    // The timer restarts from 0 and drops the excess: steps of 0.2 seconds invoke the event on the
    // third call, at 0.6.
    if (keySpendTimer <= 0.5f) return;
    PortalKeyManager::onKeySpend.Invoke(transform, player ? player->transform : nullptr);
    keySpendTimer = 0.0f;
}

void Portal::SpendOneKey() {
    const int before = remainingKeysForLevel;
    --remainingKeysForLevel;
    // With a need of 5 and 5 remaining, the first key shows "1/5"; the last, with 1 remaining,
    // shows "5/5" and opens the portal.
    ShowPrice(startRemainingKeysConstant - before + 1);
    SaveManager::I()->SavePortalRemainingKeys(remainingKeysForLevel);
    UpdateParticles();
    if (remainingKeysForLevel <= 0) isPortalOpen = true;
}

engine::Routine Portal::MoneySpendSoundOff() {
    for (;;) {
        Score::onSpendingMoneyExit.Invoke();
        co_await engine::WaitForSeconds(1.0);
    }
}
