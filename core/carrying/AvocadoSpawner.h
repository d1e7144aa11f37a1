#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces avocado dishes.
class AvocadoSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> avocadoPrefab;

    engine::GameObject* GetPrefab() const override { return avocadoPrefab.Get(); }
};
