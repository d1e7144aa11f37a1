/*
 * Builds two independent looping tweens, each tagged with its own rectangle as target so that a
 * later call can find and stop it.
 */
#include "growth/SalePanelAnimation.h"

#include "platform/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

void PlaySalePanelAnimation(engine::RectTransform* bgLights, engine::RectTransform* saleImage) {
    if (bgLights) {
        // Without this, a repeated call would stack a second rotation on the running one.
        engine::Tween::Kill(bgLights);
        engine::Tween::RotateLocal(bgLights->transform, {0.0f, 0.0f, 360.0f}, 10.0f,
                                   engine::RotateMode::AddLocal)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental)
            .SetTarget(bgLights);
    }
    if (saleImage) {
        engine::Tween::Kill(saleImage);
        // The second step returns to scale 1, so the loop restarts without a jump.
        engine::Sequence::Create()
            .Append(engine::Tween::Scale(saleImage->transform, 1.2f, 1.0f))
            .Append(engine::Tween::Scale(saleImage->transform, 1.0f, 1.0f))
            .SetLoops(-1)
            .SetTarget(saleImage);
    }
}
