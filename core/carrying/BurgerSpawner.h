#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces burgers.
class BurgerSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> burgerPrefab;

    engine::GameObject* GetPrefab() const override { return burgerPrefab.Get(); }
};
