/*
 * Runs the whole cheer from OnEnable: it picks a line, plays one sequence of about 1.1 seconds and
 * deactivates its own object at the end, so activating the object again starts the next cheer.
 */
#include "growth/decoration/DecorationChangeTextRandom.h"

#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"

void DecorationChangeTextRandom::OnEnable() {
    // A sequence left from an earlier showing would otherwise move the same transform alongside
    // the new one.
    animationSequence.Kill();
    if (!text) text = GetComponent<engine::Text>();
    startScale = transform->LocalScale();
    // Without a label or lines the text is left alone and the animation still plays.
    if (text && !texts.empty())
        text->text = texts[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(texts.size())))];
    engine::Ref<engine::GameObject> self = gameObject;
    const engine::Vector3 swell = startScale + engine::Vector3{0.1f, 0.1f, 0.1f};
    animationSequence =
        engine::Sequence::Create()
            .Append(engine::Tween::MoveLocalY(transform, transform->LocalPosition().y + 1.0f, 0.8f))
            .Append(engine::Tween::Scale(transform, swell, 0.1f))
            .Append(engine::Tween::Scale(transform, 0.0f, 0.2f))
            .SetTarget(transform)
            .OnComplete([self] {
                if (self) self->SetActive(false);
            });
}
