#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces donuts.
class DonutSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> donutPrefab;

    engine::GameObject* GetPrefab() const override { return donutPrefab.Get(); }
};
