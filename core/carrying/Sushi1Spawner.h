#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces the first sushi.
class Sushi1Spawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> sushi1Prefab;

    engine::GameObject* GetPrefab() const override { return sushi1Prefab.Get(); }
};
