#include <gtest/gtest.h>

#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/service/Platform.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The resource-based scene as the game builds it from the level choice.
class KitchenSceneTest : public test::GameRunFixture {
protected:
    void Start() {
        RemoteConfig::GetInstance().SetValue("levelOptions",
                                             R"({"value": {"activeLevelType": "resourceBased"}})");
        // The kitchen waits hidden for the tutorial's kitchen steps.
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(6.0f);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
    }
};

TEST_F(KitchenSceneTest, TruckStocksTheAreaAndTheCarriedBoxesFeedTheMachines) {
    Start();
    engine::GameObject* platformObject = engine::GameObject::Find("BurgerPlatform");
    ASSERT_NE(platformObject, nullptr);
    auto* platform = platformObject->GetComponent<Platform>();
    ASSERT_EQ(platform->resourceProcessors.size(), 2u);
    ASSERT_EQ(platform->foods.size(), 2u);
    EXPECT_EQ(platform->foods[0]->tag, "Burger");
    EXPECT_EQ(platform->foods[1]->tag, "Sandwich");
    // Both machines start stocked for the first orders, with the level-0 capacities.
    for (const auto& machine : platform->resourceProcessors) {
        EXPECT_EQ(machine->stack.FoodCount(), 4);
        EXPECT_EQ(machine->stack.resourceCapacity, 4);
    }
    ResourceTaker* area = platform->resourceTaker.Get();
    ASSERT_NE(area, nullptr);
    engine->StepSeconds(8.0f);  // the truck's first stop
    EXPECT_GT(area->WaitingCount(), 0);

    // The player stands in the supply area, then on the burger machine's drop pad.
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const float y = player->transform->Position().y;
    const engine::Vector3 at = area->transform->Position();
    player->transform->SetPosition({at.x, y, at.z});
    engine->StepSeconds(1.0f);
    EXPECT_EQ(area->WaitingCount(), 0);
    ResourceProcessorBase* burger = platform->resourceProcessors[0].Get();
    engine::Transform* pad = burger->transform->Find("BurgerMachineDropPad");
    ASSERT_NE(pad, nullptr);
    const engine::Vector3 drop = pad->Position();
    player->transform->SetPosition({drop.x, y, drop.z});
    engine->StepSeconds(1.0f);
    EXPECT_GT(burger->stack.ResourceCount(), 0);
}

}  // namespace
