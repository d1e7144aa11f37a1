#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces the second sushi.
class Sushi2Spawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> sushi2Prefab;

    engine::GameObject* GetPrefab() const override { return sushi2Prefab.Get(); }
};
