#pragma once

#include <string>

#include "core/kitchen/CustomerOrderTracker.h"
#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "platform/GameObject.h"
#include "tests/core/CoreFixture.h"

namespace core_test {

// The engine plus the kitchen's process-wide values put back around each test.
class KitchenTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ResetKitchen();
    }
    void TearDown() override {
        CoreTest::TearDown();
        ResetKitchen();
    }

    static void ResetKitchen() {
        CustomerOrderTracker::Reset();
        ResourceTaker::ClearEvents();
        ResourceDropper::onResourceDropped.Clear();
        ResourceWorkerActivator::onWorkerUpgraded.Clear();
    }

    // A food or box template carrying the tag.
    static engine::GameObject* Template(const std::string& tag) {
        engine::GameObject* t = engine::GameObject::CreateTemplate(tag);
        t->tag = tag;
        return t;
    }

    static engine::GameObject* Box(const std::string& tag = "BurgerBox") {
        engine::GameObject* box = engine::GameObject::Create(tag);
        box->tag = tag;
        return box;
    }

    // A machine of kind K making `food` from `box` boxes, with room for
    // `resources` boxes and `foods` foods and a spawn point for each.
    template <class K>
    K* Machine(const std::string& food, int resources, int foods,
               const std::string& box = "BurgerBox") {
        engine::GameObject* object = engine::GameObject::Create(food + "Machine");
        K* machine = object->AddComponent<K>();
        machine->foodPrefab = Template(food);
        machine->resourcePrefab = Template(box);
        machine->stack.resourceCapacity = resources;
        machine->stack.foodCapacity = foods;
        for (int i = 0; i < resources; ++i)
            machine->stack.resourceSpawnPoints.push_back({float(i), 0.5f, -2});
        for (int i = 0; i < std::max(foods, 4); ++i)
            machine->stack.foodSpawnPoints.push_back({float(i), 1.0f, 2});
        for (int i = 0; i < 4; ++i)
            machine->stack.slots[std::size_t(i)] = engine::GameObject::Create("Slot");
        machine->resourceStartPoint = {0, 1, 0};
        machine->resourceEndPoint = {0, 1, 1};
        return machine;
    }

    // Boxes put straight into the stock, as if they had landed.
    static void Stock(ResourceProcessorBase* machine, int count) {
        for (int i = 0; i < count; ++i) machine->stack.avaliableResources.emplace_back(Box());
    }
};

}  // namespace core_test
