/*
 * Keeps a machine's boxes and foods as lists that are used from the back, and derives each new
 * item's place from the current count. Counts and lookups run Prune first, so destroyed objects
 * are gone before an index or a back() is taken. A place must be asked for before its item is
 * added, because adding shifts the count. Reservations sit beside the food list: reserving a food
 * leaves it in stock, and the reservation ends once the food leaves.
 */
#include "core/kitchen/ResourceAndFoodStack.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace {

using engine::GameObject;
using engine::Ref;

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const Ref<GameObject>& r) { return r.Get() == object; });
}

void DropGone(std::vector<Ref<GameObject>>& list) {
    std::erase_if(list, [](const Ref<GameObject>& r) { return !r; });
}

// Entry `index` of the points, or the last entry past the end: a scene with
// too few points stacks the extra items on the last one instead of failing.
engine::Vector3 PointAt(const std::vector<engine::Vector3>& points, int index) {
    // std::clamp needs a high bound no lower than the low one, so an empty list, which would give
    // -1, is handled first.
    if (points.empty()) return engine::Vector3::zero();
    return points[static_cast<std::size_t>(std::clamp<int>(index, 0, int(points.size()) - 1))];
}

// ResourceProcessorBase.cpp creates foods with the same angles; change both together, or collected
// foods will lie differently from new ones.
const engine::Quaternion kFoodRotation = engine::Quaternion::Euler(270.0f, 0.0f, 0.0f);

}  // namespace

void ResourceAndFoodStack::Prune() {
    DropGone(avaliableResources);
    DropGone(avaliableFoods);
    // A reservation also ends when its food is no longer listed, even if the object lives on.
    // RemoveFoodFromStack in the machine erases a food without touching the reservations and
    // leaves them to this step.
    std::erase_if(foodWaiterHash, [this](const auto& entry) {
        return !entry.first || !entry.second || !Contains(avaliableFoods, entry.first.Get());
    });
}

int ResourceAndFoodStack::ResourceCount() {
    Prune();
    return static_cast<int>(avaliableResources.size());
}

int ResourceAndFoodStack::FoodCount() {
    Prune();
    return static_cast<int>(avaliableFoods.size());
}

bool ResourceAndFoodStack::IsResourceFullCapacity() {
    return ResourceCount() >= resourceCapacity;
}
bool ResourceAndFoodStack::IsAnyReadyResource() {
    return ResourceCount() > 0;
}
bool ResourceAndFoodStack::IsAnyReadyFood() {
    return FoodCount() > 0;
}
// With the default capacity of 0 this is false even for an empty stock.
bool ResourceAndFoodStack::CanSpawnFood() {
    return FoodCount() < foodCapacity;
}

engine::Vector3 ResourceAndFoodStack::GetResourceSpawnPosition() {
    return PointAt(resourceSpawnPoints, ResourceCount());
}

FoodPosAndSlot ResourceAndFoodStack::GetFoodSpawnPositionAndSlot() {
    const int count = FoodCount();
    // With 5 foods in stock the next one gets point 5, or the last point if the list is shorter,
    // and slot 5 % 4 = 1.
    return {PointAt(foodSpawnPoints, count),
            slots[static_cast<std::size_t>(count % SlotCount)].Get()};
}

void ResourceAndFoodStack::AddResourceToStack(GameObject* box) {
    AddResource(box, false);
}

void ResourceAndFoodStack::AddResourceToStackByResourceWorker(GameObject* box) {
    AddResource(box, true);
}

void ResourceAndFoodStack::AddResource(GameObject* box, bool byWorker) {
    // A box already in stock stays where it is.
    if (!box || ResourceCount() >= resourceCapacity || Contains(avaliableResources, box)) return;
    // Read before the box is listed: with 2 boxes in stock this is entry 2, but after the
    // emplace_back below it would be entry 3.
    const engine::Vector3 target = GetResourceSpawnPosition();
    auto* t = box->transform;
    auto sequence = engine::Sequence::Create();
    sequence.SetTarget(box);
    sequence.Append(engine::Tween::Jump(t, target, byWorker ? 1.5f : 4.0f, 1, 0.35f)
                        .SetEase(engine::Ease::InOutSine));
    if (byWorker) {
        sequence.Join(engine::Tween::RotateLocal(t,
                                                 t->LocalEulerAngles() + engine::Vector3{0, 360, 0},
                                                 0.35f, engine::RotateMode::Beyond360));
    }
    sequence.Join(engine::Tween::Rotate(t, {630.0f, 0.0f, 0.0f}, 0.35f));
    // The box counts from the start of its jump, not from landing, so it can be consumed in the
    // air and the next box already aims at the following point.
    avaliableResources.emplace_back(box);
}

GameObject* ResourceAndFoodStack::GetLastResource() {
    Prune();
    return avaliableResources.empty() ? nullptr : avaliableResources.back().Get();
}

GameObject* ResourceAndFoodStack::RemoveResourceFromStack() {
    Prune();
    if (avaliableResources.empty()) {
        engine::Log::Info("There is no avaliable resource");
        return nullptr;
    }
    // Only the list entry is removed; the box object stays alive for the caller to deal with.
    GameObject* box = avaliableResources.back().Get();
    avaliableResources.pop_back();
    return box;
}

void ResourceAndFoodStack::AddFoodToStack(GameObject* food) {
    if (!food || FoodCount() >= foodCapacity || Contains(avaliableFoods, food)) return;
    avaliableFoods.emplace_back(food);
}

GameObject* ResourceAndFoodStack::GetLastFood() {
    Prune();
    if (avaliableFoods.empty()) return nullptr;
    GameObject* food = avaliableFoods.back().Get();
    // A food is booked while its scale is still zero, so the template scale is put back before it
    // is handed out.
    food->transform->SetLocalScale(foodPrefabDefScale);
    RemoveKeyFromWaiterHash(food);
    avaliableFoods.pop_back();
    return food;
}

bool ResourceAndFoodStack::IsReserved(const GameObject* food) {
    Prune();
    return std::any_of(foodWaiterHash.begin(), foodWaiterHash.end(),
                       [food](const auto& entry) { return entry.first.Get() == food; });
}

// Searches from the newest food to the oldest: with A, B, C in stock and C reserved, the waiter
// gets B. The food stays in the list, and a second call for the same waiter reserves another one.
GameObject* ResourceAndFoodStack::GetLastFoodForWaiter(engine::Component* waiter) {
    Prune();
    if (!waiter || avaliableFoods.empty()) return nullptr;
    for (auto it = avaliableFoods.rbegin(); it != avaliableFoods.rend(); ++it) {
        // IsReserved prunes too, but the Prune above has left it nothing to erase, so the reverse
        // iterator stays valid.
        if (IsReserved(it->Get())) continue;
        GameObject* food = it->Get();
        MatchFoodAndWaiter(food, waiter);
        return food;
    }
    return nullptr;
}

void ResourceAndFoodStack::MatchFoodAndWaiter(GameObject* food, engine::Component* waiter) {
    if (!food || !waiter) return;
    if (IsReserved(food)) {
        engine::Log::Info("hash already has key for this food");
        return;
    }
    foodWaiterHash.emplace_back(food, waiter);
}

GameObject* ResourceAndFoodStack::GetMatchedFoodForWaiter(const engine::Component* waiter) {
    Prune();
    if (!waiter) return nullptr;
    for (const auto& [food, holder] : foodWaiterHash)
        if (holder.Get() == waiter) return food.Get();
    return nullptr;
}

void ResourceAndFoodStack::RemoveKeyFromWaiterHash(GameObject* food) {
    std::erase_if(foodWaiterHash, [food](const auto& entry) { return entry.first.Get() == food; });
}

std::vector<Ref<GameObject>> ResourceAndFoodStack::CollectAllFoods() {
    Prune();
    // Reservations are not touched here, but the next Prune drops those whose food has not been
    // put back into stock.
    std::vector<Ref<GameObject>> foods = std::move(avaliableFoods);
    avaliableFoods.clear();
    for (const auto& food : foods) {
        food->transform->SetParent(nullptr);
        food->transform->SetLocalScale(foodPrefabDefScale);
        food->transform->SetRotation(kFoodRotation);
    }
    return foods;
}
