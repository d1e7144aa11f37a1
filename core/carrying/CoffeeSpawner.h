#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces coffee.
class CoffeeSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> coffeePrefab;

    engine::GameObject* GetPrefab() const override { return coffeePrefab.Get(); }
};
