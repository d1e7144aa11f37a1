/*
 * Times how long the player stands in a trigger and opens the upgrade panel once the wait is over.
 * Entering resets the timer, each stay step adds to it, and leaving closes the panel and rearms
 * both the timer and the opened flag. Colliders not tagged as the player are ignored throughout.
 */
#include "growth/upgrades/ShopUpgrade.h"

#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BoostManager.h"

namespace {

bool IsPlayer(const engine::Collider* other) {
    return other && other->gameObject->CompareTag("Player");
}

}  // namespace

void ShopUpgrade::Start() {
    if (!arrow) return;
    engine::Transform* node = arrow->transform;
    // The start height is read once, so each loop returns to the same y and the arrow does not
    // drift.
    const float y = node->Position().y;
    engine::Sequence::Create()
        .Append(engine::Tween::MoveY(node, y + ArrowRise, ArrowHalfPeriod)
                    .SetEase(engine::Ease::Linear))
        .Append(engine::Tween::MoveY(node, y, ArrowHalfPeriod).SetEase(engine::Ease::Linear))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(node);
}

void ShopUpgrade::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    if (engine::GameObject* hint = Tutorial::I()->upgradeArrow.Get()) hint->SetActive(false);
    waitedTime = 0.0f;
}

void ShopUpgrade::OnTriggerStay(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    waitedTime += engine::Time::fixedDeltaTime;
    // waitedTime keeps growing after the panel opens, so panelOpened is what limits the opening to
    // once per visit. With a physics step of 0.02 s, a wait of 1 s takes about 50 steps.
    if (waitedTime < panelOpenWaitTime || panelOpened) return;
    onUpgradeOpen.Invoke();
    panelOpened = true;
    if (shopUpgradePanel) shopUpgradePanel->SetActive(true);
    BoostManager::onOtherUIOpen.Invoke();
}

void ShopUpgrade::OnTriggerExit(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    if (shopUpgradePanel) shopUpgradePanel->SetActive(false);
    panelOpened = false;
    waitedTime = 0.0f;
    BoostManager::onOtherUIClose.Invoke();
}
