/*
 * Works in two roles told apart by isClone. When the original is disabled it instantiates a copy
 * under the same parent; when that copy is enabled it plays the shrink and schedules its own
 * destruction. The flag must therefore be set before the copy is activated.
 */
#include "presentation/ui/ExitAnimation.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "presentation/ui/EnterAnimation.h"
#include "presentation/ui/UiMotion.h"

void ExitAnimation::OnEnable() {
    if (!isClone) return;
    startScale = transform->LocalScale();
    startSequence = engine::Sequence::Create()
                        .Append(engine::Tween::Scale(
                            transform, ui_motion::Grown(startScale, 0.2f * power), burstTime))
                        .Append(engine::Tween::Scale(transform, 0.0f, normalTime))
                        .SetTarget(transform);
    // Lasts as long as the two tweens together: 0.1 + 0.2 = 0.3 s with the defaults.
    engine::Destroy(gameObject, burstTime + normalTime);
}

void ExitAnimation::OnDisable() {
    if (isClone || !ui_motion::MayLeaveCopy(*this)) return;
    // The copy wakes only once it is set up: as a copy, without its entry.
    engine::Engine::BuildScope scope;
    engine::Transform* parent = transform->Parent();
    engine::GameObject* copy = engine::Instantiate(gameObject, transform->Position(),
                                                   engine::Quaternion::identity(), parent);
    if (copy == nullptr) return;
    ExitAnimation* exit = copy->GetComponent<ExitAnimation>();
    // Without this component nothing would shrink the copy or remove it later.
    if (exit == nullptr) {
        engine::Destroy(copy);
        return;
    }
    exit->isClone = true;
    // Needed when the original was disabled by switching off this component alone.
    exit->SetEnabled(true);
    if (EnterAnimation* enter = copy->GetComponent<EnterAnimation>()) {
        // Switched off as well as destroyed, so the entry cannot play over the exit when the copy
        // wakes.
        enter->SetEnabled(false);
        engine::Destroy(enter);
    }
    copy->SetActive(true);
}
