#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces sandwiches.
class SandwichSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> sandwichPrefab;

    engine::GameObject* GetPrefab() const override { return sandwichPrefab.Get(); }
};
