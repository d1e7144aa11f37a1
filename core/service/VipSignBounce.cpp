/*
 * Bobs the sign on a one-second timer while Update watches the customer's state. When the customer
 * wants to order, the timer stops, and the sign shrinks to nothing and is switched off. Without a
 * customer the sign goes on bobbing.
 */
#include "core/service/VipSignBounce.h"

#include "core/service/VipCustomer.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

void VipSignBounce::Start() {
    cam = engine::GameObject::FindWithTag("MainCamera");
    vipCustomer = GetComponentInParent<VipCustomer>();
    engine::Ref<VipSignBounce> self = this;
    InvokeRepeating(
        "Bounce",
        [self] {
            if (!self || self->shrinking_) return;
            engine::Transform* t = self->transform;
            // Down 0.4 in half a second and back up in the next, so a bob ends at its starting
            // height just as the next is due.
            engine::Sequence::Create()
                .Append(engine::Tween::MoveY(t, -0.4f, 0.5f)
                            .SetRelative()
                            .SetEase(engine::Ease::Linear))
                .Append(
                    engine::Tween::MoveY(t, 0.4f, 0.5f).SetRelative().SetEase(engine::Ease::Linear))
                .SetTarget(t);
        },
        1.0f, 1.0f);
}

void VipSignBounce::Update() {
    const engine::Quaternion q = transform->Rotation();
    if (engine::Transform* parent = transform->Parent()) parent->SetEulerAngles({30.0f, q.y, q.z});
    if (shrinking_ || !vipCustomer || vipCustomer->state != CustomerState::WANTS_TO_ORDER) return;
    // Once: the sign goes when its customer orders.
    shrinking_ = true;
    CancelInvoke("Bounce");
    engine::Ref<engine::GameObject> sign = gameObject;
    engine::Tween::Scale(transform, 0.0f, 0.3f).OnComplete([sign] {
        if (sign) sign->SetActive(false);
    });
}
