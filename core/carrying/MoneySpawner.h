#pragma once

#include <string_view>

#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class Money;

// Creates dropped money and scatters it around the drop point.
class MoneySpawner : public Singleton<MoneySpawner> {
public:
    static constexpr std::string_view TypeName = "MoneySpawner";
    static constexpr float Scatter = 2.0f;  // world units either way in x and z
    static constexpr float JumpSeconds = 0.5f;
    static constexpr float SpinSeconds = 0.3f;

    // Templates with a Money component and a trigger tagged "Money". May be
    // absent: then nothing drops.
    engine::Ref<engine::GameObject> moneyPrefab;
    engine::Ref<engine::GameObject> vipMoneyPrefab;

    // The caller sets `target` and `value` of the returned money in the same frame.
    Money* Spawn(engine::Vector3 position);
    Money* VipSpawn(engine::Vector3 position);

private:
    Money* InstantiateMoney(const engine::GameObject* prefab, engine::Vector3 position);
};
