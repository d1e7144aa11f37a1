#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"

class Server;

// The rewarded fridge: after an ad it flies a fixed number of foods, one
// after another, onto the player's tray, where each counts as carried food.
class FilledFridgeManager : public engine::Component {
public:
    static constexpr float FlightSeconds = 0.1f;
    static constexpr float FoodIntervalSeconds = 0.101f;

    // Fills started in this run (the run summary).
    static inline int fillsStarted = 0;

    // Scene values. The foods are used in turn.
    std::vector<engine::Ref<engine::GameObject>> foodsToSpawn;
    engine::Ref<Server> playerServer;
    // Where each food appears (the fridge); this object when unset.
    engine::Ref<engine::Transform> foodSpawnPos;
    int foodCount = 0;

    void Update() override;

    // One fill.
    void ActivateFoodSpawn();
    void FoodMoveToTray(engine::GameObject* food, engine::Vector3 endPosition);

private:
    engine::Routine FoodSpawner();
};
