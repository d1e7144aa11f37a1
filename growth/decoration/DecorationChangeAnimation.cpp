/*
 * Plays short effects on spawned copies of templates and, for objects, on the decorated object's
 * own transform. Each spawned copy is given its own end, by a timer or by the completion of its
 * tween, so callers have nothing to clean up. Tweens are tied to a target, which lets a new squash
 * finish the one before it.
 */
#include "growth/decoration/DecorationChangeAnimation.h"

#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace {

// Gives null for an absent template, so callers test the result instead of the template.
engine::GameObject* Spawn(const engine::Ref<engine::GameObject>& original,
                          engine::Vector3 position) {
    if (!original) return nullptr;
    return engine::Instantiate(original.Get(), position, engine::Quaternion::identity(), nullptr);
}

}  // namespace

void DecorationChangeAnimation::ObjectAnimation(engine::GameObject* object, bool isPreview) {
    if (!object) return;
    engine::Transform* t = object->transform;
    // A squash still playing ends first, so its rest scale is what is remembered.
    engine::Tween::Kill(t, true);
    // Both values are read before the shrink below; after it, a rest scale of 1 would be
    // remembered as 0.1.
    const float restScale = t->LocalScale().x;
    const float restHeight = t->LocalPosition().y;
    t->SetLocalScale(t->LocalScale() * 0.1f);

    const engine::Vector3 at = t->Position();
    if (!isPreview) {
        // Over an object at height 0 the label starts at 2 and rises to 4 within a second, then is
        // destroyed.
        if (engine::GameObject* label = Spawn(newDesignText, at + engine::Vector3{0, 2, 0})) {
            engine::Ref<engine::GameObject> shown = label;
            engine::Tween::MoveY(label->transform, at.y + 4.0f, 1.0f)
                .SetTarget(label)
                .OnComplete([shown] {
                    if (shown) engine::Destroy(shown.Get());
                });
        }
    }
    if (engine::GameObject* burst = Spawn(changeParticle, at)) {
        burst->transform->SetLocalScale({particleScale, particleScale, particleScale});
        engine::Destroy(burst, 3.0f);
    }

    // Must not be zero, because the sequence also uses 1 / a. At a strength of 1, y passes through
    // 0.6, 2.5, 1, 1.1 and 1.2 before it settles at restScale, and the last step also returns the
    // height to restHeight.
    const float a = animPower;
    engine::Sequence::Create()
        .Append(engine::Tween::ScaleX(t, a * 0.6f, 0.03f))
        .Join(engine::Tween::ScaleZ(t, a * 0.6f, 0.03f))
        .Join(engine::Tween::ScaleY(t, (1.0f / a) * 0.6f, 0.03f))
        .Append(engine::Tween::ScaleX(t, 1.4f, 0.22f))
        .Join(engine::Tween::ScaleZ(t, a * 1.4f, 0.16f))
        .Join(engine::Tween::ScaleY(t, a * 2.5f, 0.16f))
        .Join(engine::Tween::MoveLocalY(t, a * 1.4f, 0.16f))
        .Append(engine::Tween::Scale(t, engine::Vector3::one(), 0.15f))
        .Join(engine::Tween::MoveLocalY(t, 0.0f, 0.15f))
        .Append(engine::Tween::ScaleY(t, a * 1.1f, 0.1f))
        .Join(engine::Tween::MoveLocalY(t, (1.0f / a) * 0.3f, 0.1f))
        .Append(engine::Tween::ScaleY(t, a * 1.2f, 0.1f))
        .Join(engine::Tween::MoveLocalY(t, 0.1f, 0.1f))
        .Append(engine::Tween::ScaleY(t, restScale, 0.1f))
        .Join(engine::Tween::MoveLocalY(t, restHeight, 0.1f))
        .SetTarget(t);
}

void DecorationChangeAnimation::NonObjectAnimation(engine::GameObject* object) {
    if (!object) return;
    if (changeTextCanvas) changeTextCanvas->SetActive(true);
    const engine::Vector3 at = object->transform->Position();
    engine::GameObject* rising = Spawn(nonObjectChangeParticle, at);
    engine::GameObject* above = Spawn(nonObjectChangeParticle2, at + engine::Vector3{0, 1, 0});
    // The second burst has no tween of its own and normally goes when the first one's sequence
    // completes. Without a first burst it gets a timer of the same length: 2 seconds of rising
    // plus 1 of shrinking make 3.
    if (!rising) {
        if (above) engine::Destroy(above, 3.0f);
        return;
    }
    engine::Ref<engine::GameObject> first = rising;
    engine::Ref<engine::GameObject> second = above;
    engine::Sequence::Create()
        .Append(engine::Tween::MoveY(rising->transform, at.y + 1.0f, 2.0f))
        .Append(engine::Tween::Scale(rising->transform, 0.0f, 1.0f))
        .SetTarget(rising)
        .OnComplete([first, second] {
            if (first) engine::Destroy(first.Get());
            if (second) engine::Destroy(second.Get());
        });
}
