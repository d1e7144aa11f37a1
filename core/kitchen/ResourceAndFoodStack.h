#pragma once

#include <array>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

// Where a new food goes: its world position and the display slot under it.
struct FoodPosAndSlot {
    engine::Vector3 pos;
    engine::GameObject* slot = nullptr;
};

// A kitchen machine's stock: boxes waiting to be processed, finished foods
// waiting on their display spots, and the foods waiters have reserved.
// Entries whose object was destroyed are dropped before every use, so a
// count never includes a box or food that is gone.
class ResourceAndFoodStack {
public:
    static constexpr int SlotCount = 4;

    int resourceCapacity = 0;
    int foodCapacity = 0;
    // Arrival order; the last one is consumed first.
    std::vector<engine::Ref<engine::GameObject>> avaliableResources;
    // Production order; the last one is handed out first.
    std::vector<engine::Ref<engine::GameObject>> avaliableFoods;
    // Box i (0-based, counted before it is added) sits at entry i. An index
    // beyond the list uses the last entry.
    std::vector<engine::Vector3> resourceSpawnPoints;
    std::vector<engine::Vector3> foodSpawnPoints;
    // Food i stands on slot i mod 4; a slot may be absent.
    std::array<engine::Ref<engine::GameObject>, SlotCount> slots{};
    // Local scale of the food template, recorded at each food creation.
    engine::Vector3 foodPrefabDefScale = engine::Vector3::one();
    // Food -> reserving waiter, in reservation order. A food has at most one
    // entry; an entry whose food or waiter is gone counts as absent.
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::Component>>>
        foodWaiterHash;

    bool IsResourceFullCapacity();
    bool IsAnyReadyResource();
    bool IsAnyReadyFood();
    bool CanSpawnFood();
    int ResourceCount();
    int FoodCount();

    engine::Vector3 GetResourceSpawnPosition();
    FoodPosAndSlot GetFoodSpawnPositionAndSlot();

    // A box dropped by the player, or by a resource worker (a flatter jump
    // with a spin). Nothing happens when the stock is at capacity.
    void AddResourceToStack(engine::GameObject* box);
    void AddResourceToStackByResourceWorker(engine::GameObject* box);
    engine::GameObject* GetLastResource();
    engine::GameObject* RemoveResourceFromStack();

    void AddFoodToStack(engine::GameObject* food);
    // The player's hand-out: the last food, at its template scale, freed of
    // any reservation.
    engine::GameObject* GetLastFood();

    // Reserves the last unreserved food for the waiter; null when there is
    // none. The waiter is any live component (the waiter actor).
    engine::GameObject* GetLastFoodForWaiter(engine::Component* waiter);
    void MatchFoodAndWaiter(engine::GameObject* food, engine::Component* waiter);
    // The first food, in reservation order, reserved for this waiter and
    // still in stock; null when there is none.
    engine::GameObject* GetMatchedFoodForWaiter(const engine::Component* waiter);
    void RemoveKeyFromWaiterHash(engine::GameObject* food);
    bool IsReserved(const engine::GameObject* food);

    // Empties the food list and returns the foods, unparented, at template
    // scale and creation rotation. Reservations stay.
    std::vector<engine::Ref<engine::GameObject>> CollectAllFoods();

    // Drops entries whose object is gone, and reservations whose food or
    // waiter is gone.
    void Prune();

private:
    void AddResource(engine::GameObject* box, bool byWorker);
};
