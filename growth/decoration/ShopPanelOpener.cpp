/*
 * Turns the player's time inside a trigger into opening and closing a shop panel. Entering resets
 * the timer, each physics step of the stay adds to it until shopOpenTime is reached, and leaving
 * resets timer and flag so that the next visit can open the panel again.
 */
#include "growth/decoration/ShopPanelOpener.h"

#include "core/service/Platform.h"
#include "growth/decoration/DecorationUIManager.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BoostManager.h"

namespace {

bool IsPlayer(const engine::Collider* other) {
    return other && other->gameObject->CompareTag("Player");
}

}  // namespace

void ShopPanelOpener::Start() {
    platform = GetComponentInParent<Platform>();
    // The platform lookup stands before this return because PlatformTypeOfPad needs it even on a
    // pad without a bobbing part.
    if (!shopTopPart) return;
    engine::Transform* top = shopTopPart->transform;
    const float y = top->Position().y;
    // One loop lasts 1.4 s, 0.7 s up and 0.7 s back to the starting y, so the restart shows no
    // jump.
    engine::Sequence::Create()
        .Append(engine::Tween::MoveY(top, y + BobHeight, BobHalfPeriod))
        .Append(engine::Tween::MoveY(top, y, BobHalfPeriod))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(top);
}

PlatformType ShopPanelOpener::PlatformTypeOfPad() const {
    if (platform) return platform->platformType;
    // A pad placed outside its platform still names the platform its panel decorates.
    const auto* panel = shopPanel ? shopPanel->GetComponent<DecorationUIManager>() : nullptr;
    return panel ? panel->platformType : PlatformType::Burger;
}

void ShopPanelOpener::Update() {
    if (shopRotateObject)
        shopRotateObject->transform->Rotate({0.0f, RotateSpeed * engine::Time::deltaTime, 0.0f},
                                            true);
}

void ShopPanelOpener::OnTriggerEnter(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    if (engine::GameObject* arrow = Tutorial::I()->customizationArrow.Get())
        arrow->SetActive(false);
    timePass = 0.0f;
}

void ShopPanelOpener::OnTriggerStay(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    // Trigger stays are reported per physics step, hence fixedDeltaTime: with 0.02 s steps, 1 s
    // takes about 50 calls.
    timePass += engine::Time::fixedDeltaTime;
    if (timePass < shopOpenTime || panelOpened) return;
    onDecorationOpened.Invoke(PlatformTypeOfPad());
    panelOpened = true;
    if (shopPanel) shopPanel->SetActive(true);
    BoostManager::onOtherUIOpen.Invoke();
}

void ShopPanelOpener::OnTriggerExit(engine::Collider* other) {
    if (!IsPlayer(other)) return;
    timePass = 0.0f;
    panelOpened = false;
    if (shopPanel) shopPanel->SetActive(false);
    BoostManager::onOtherUIClose.Invoke();
}
