#pragma once

#include "core/carrying/FoodSpawnerBase.h"

// A food station that produces broccoli dishes.
class BroccoliSpawner : public FoodSpawnerBase {
public:
    // The food template (scene value); its tag names the food.
    engine::Ref<engine::GameObject> broccoliPrefab;

    engine::GameObject* GetPrefab() const override { return broccoliPrefab.Get(); }
};
