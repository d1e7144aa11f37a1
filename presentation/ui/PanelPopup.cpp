/*
 * Scales the panel up from zero when enabled and back down to zero in DisableThis, which
 * deactivates it at the end. Each direction kills the other's sequence first, so the two do not
 * both drive the scale.
 */
#include "presentation/ui/PanelPopup.h"

#include "platform/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "presentation/ui/UiMotion.h"

void PanelPopup::Awake() {
    // Taken before OnEnable sets the scale to zero.
    startScale = transform->LocalScale();
}

void PanelPopup::OnEnable() {
    // Also drops the pending callback, which would hide the panel just shown.
    endSequence.Kill();
    transform->SetLocalScale({0, 0, 0});
    startSequence =
        engine::Sequence::Create()
            .Append(engine::Tween::Scale(transform, ui_motion::Grown(startScale, 0.2f), 0.1f))
            .Append(engine::Tween::Scale(transform, startScale, 0.3f))
            .SetTarget(transform);
}

void PanelPopup::DisableThis() {
    startSequence.Kill();
    engine::GameObject* panel = gameObject;
    endSequence =
        engine::Sequence::Create()
            .Append(engine::Tween::Scale(transform, ui_motion::Grown(startScale, 0.3f), 0.1f))
            .Append(engine::Tween::Scale(transform, 0.0f, 0.1f))
            .AppendCallback([panel] { panel->SetActive(false); })
            .SetTarget(transform);
}
