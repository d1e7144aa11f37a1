#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces whatever food its template is.
class FoodSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> foodPrefab;

    engine::GameObject* GetPrefab() const override { return foodPrefab.Get(); }
};
