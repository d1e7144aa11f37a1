/*
 * Bobs the object in an endless coroutine, the upward tween starting the downward one when it
 * completes.
 */
#include "growth/scenery/BaloonMovement.h"

#include "platform/GameObject.h"
#include "platform/tween/Tween.h"

void BaloonMovement::Start() {
    StartCoroutine(Bob());
}

engine::Routine BaloonMovement::Bob() {
    while (true) {
        co_await engine::WaitForSeconds(Period);
        engine::Transform* self = transform;
        engine::Tween::MoveLocalY(self, self->Position().y + Rise, HalfBob)
            .SetEase(engine::Ease::InOutSine)
            .OnComplete([self] {
                // The height is read again at the top: a bob from 3 rises to 4 and returns to 3.
                engine::Tween::MoveLocalY(self, self->Position().y - Rise, HalfBob)
                    .SetEase(engine::Ease::InOutSine);
            });
    }
}
