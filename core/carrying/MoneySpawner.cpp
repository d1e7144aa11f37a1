/*
 * Creates money from a template and starts its movement: two scatter hops in a row and an endless
 * spin.
 */
#include "core/carrying/MoneySpawner.h"

#include "core/carrying/Money.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/tween/Tween.h"

Money* MoneySpawner::Spawn(engine::Vector3 position) {
    return InstantiateMoney(moneyPrefab.Get(), position);
}

Money* MoneySpawner::VipSpawn(engine::Vector3 position) {
    return InstantiateMoney(vipMoneyPrefab.Get(), position);
}

Money* MoneySpawner::InstantiateMoney(const engine::GameObject* prefab, engine::Vector3 position) {
    if (!prefab) return nullptr;
    const float spin = static_cast<float>(engine::Random::Range(0, 360));
    engine::GameObject* object =
        engine::Instantiate(prefab, position, engine::Quaternion::Euler(90.0f, 0.0f, spin));
    if (!object) return nullptr;
    // A template without a Money component still scatters and spins, but the caller gets null, as
    // it does without a template.
    Money* money = object->GetComponent<Money>();

    const float dx = engine::Random::Range(-Scatter, Scatter);
    const float dz = engine::Random::Range(-Scatter, Scatter);
    const engine::Vector3 offset{dx, -1.0f, dz};
    engine::Transform* t = object->transform;
    engine::Ref<engine::Transform> ref(t);
    engine::Ref<Money> owner(money);
    engine::TweenHandle first =
        engine::Tween::Jump(t, position + offset, 2.0f, 1, JumpSeconds)
            .SetEase(engine::Ease::Linear)
            .OnComplete([ref, owner, offset] {
                if (!ref) return;
                // The second hop goes on by two thirds of the first offset: 1.5 in x adds 1, so
                // the money ends 2.5 from the drop point.
                engine::TweenHandle second = engine::Tween::Jump(
                    ref.Get(), ref->Position() + offset / 1.5f, 1.0f, 1, JumpSeconds);
                // Replaces the finished first hop's handle, so that a flight can stop this hop
                // too.
                if (owner) owner->scatterTween = second;
            });
    if (money) money->scatterTween = first;

    engine::Tween::Rotate(t, transform->EulerAngles() + engine::Vector3{1.0f, 1.0f, 1.0f},
                          SpinSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
    return money;
}
