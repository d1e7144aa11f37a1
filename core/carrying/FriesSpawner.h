#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces fries.
class FriesSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> friesPrefab;

    engine::GameObject* GetPrefab() const override { return friesPrefab.Get(); }
};
