/*
 * Runs two independent animations on a button: an endless scale pulse, built once in Start, and a
 * shine that schedules its own next sweep whenever one finishes. Both handles are kept so that
 * OnDestroy can stop them.
 */
#include "presentation/ui/ButtonShine.h"

#include "platform/Random.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

void ButtonShine::Start() {
    namespace Tween = engine::Tween;
    // With a PopupRate of 1, LinearPopup repeats every 2 seconds, while BouncePopup takes 4
    // seconds for two smaller pulses and rests for 1.
    switch (style) {
        case AnimationStyle::LinearPopup:
            pulse = engine::Sequence::Create()
                        .Append(Tween::Scale(transform, 1.2f, PopupRate))
                        .Append(Tween::Scale(transform, 1.0f, PopupRate))
                        .SetLoops(-1)
                        .SetTarget(transform);
            break;
        case AnimationStyle::BouncePopup:
            pulse = engine::Sequence::Create()
                        .Append(Tween::Scale(transform, 1.1f, PopupRate))
                        .Append(Tween::Scale(transform, 1.0f, PopupRate))
                        .Append(Tween::Scale(transform, 1.1f, PopupRate))
                        .Append(Tween::Scale(transform, 1.0f, PopupRate))
                        .AppendInterval(1.0f)
                        .SetLoops(-1)
                        .SetTarget(transform);
            break;
    }
    Shine();
}

void ButtonShine::Shine() {
    engine::GameObject* image = shineImage.Get();
    if (image == nullptr) return;
    engine::Transform* t = image->transform;
    // The first sweep starts wherever the image was placed; later ones run from -shineOffset, for
    // example from -150 to 150.
    shine = engine::Tween::MoveLocalX(t, shineOffset, shineSpeed)
                .SetEase(engine::Ease::Linear)
                .SetDelay(engine::Random::Range(minDelay, maxDelay))
                .OnComplete([self = engine::Ref<ButtonShine>(this), t] {
                    // The button may be gone when the sweep ends; the chain then stops here.
                    if (!self) return;
                    engine::Vector3 p = t->LocalPosition();
                    p.x = -self->shineOffset;
                    t->SetLocalPosition(p);
                    // Each round draws a new random pause.
                    self->Shine();
                });
}

void ButtonShine::OnDestroy() {
    // The pulse loops without end, so it has to be stopped here.
    pulse.Kill();
    shine.Kill();
}
