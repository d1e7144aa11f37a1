#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces pizza.
class PizzaSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> pizzaPrefab;

    engine::GameObject* GetPrefab() const override { return pizzaPrefab.Get(); }
};
