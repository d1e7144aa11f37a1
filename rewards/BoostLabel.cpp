#include "rewards/BoostLabel.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"

void PlayBoostLabel(engine::RectTransform* label, float holdSeconds) {
    if (!label) return;
    engine::Transform* t = label->transform;
    engine::Tween::Kill(t);
    t->SetLocalScale({0.0f, 0.0f, 0.0f});
    label->gameObject->SetActive(true);
    engine::GameObject* object = label->gameObject;
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(t, 1.2f, 0.5f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.3f))
        .AppendInterval(holdSeconds)
        .Append(engine::Tween::Scale(t, 0.0f, 0.3f))
        .AppendCallback([object] { object->SetActive(false); })
        .SetTarget(t);
}
