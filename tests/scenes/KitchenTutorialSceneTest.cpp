/*
 * Launches the resource-based scene twice in one test, first with the tutorial running and then
 * with it skipped, and checks which kitchen parts are shown each time. Start sets the level choice
 * and the skip flag before it launches, then hands back the scene's Tutorial. ExpectKitchenShown
 * holds the supply area, truck, drop pads and worker activator against one expected state.
 */
#include <gtest/gtest.h>

#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "core/service/Platform.h"
#include "growth/ExtendRestaurant.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The resource-based scene with its tutorial.
class KitchenTutorialSceneTest : public test::GameRunFixture {
protected:
    Tutorial* Start(bool skip) {
        Quit();
        RemoteConfig::GetInstance().SetValue("levelOptions",
                                             R"({"value": {"activeLevelType": "resourceBased"}})");
        Tutorial::skipTutorial = skip;
        Launch().StepSeconds(4.0f);
        // EXPECT and not ASSERT, because a fatal gtest assertion can only stand in a function that
        // returns void.
        EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
        return engine::FindObjectOfType<Tutorial>(true);
    }

    // Whether every part of the kitchen the tutorial keeps back is shown.
    static void ExpectKitchenShown(bool shown) {
        // The searches pass true to include inactive objects; without it the hidden area would
        // come back null and fail the case where shown is false.
        ResourceTaker* area = engine::FindObjectOfType<ResourceTaker>(true);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->gameObject->ActiveInHierarchy(), shown);
        EXPECT_EQ(engine::FindObjectOfType<ResourceSupplyTruck>(true)->gameObject->ActiveSelf(),
                  shown);
        const auto pads = engine::FindObjectsOfType<ResourceDropper>(true);
        ASSERT_EQ(pads.size(), 2u);
        for (const ResourceDropper* pad : pads)
            EXPECT_EQ(pad->gameObject->ActiveInHierarchy(), shown);
        EXPECT_EQ(engine::FindObjectOfType<ResourceWorkerActivator>(true)
                      ->gameObject->ActiveInHierarchy(),
                  shown);
    }
};

TEST_F(KitchenTutorialSceneTest, TheKitchenWaitsForItsStepsWhileTheMachinesStockServes) {
    Tutorial* t = Start(false);
    ASSERT_NE(t, nullptr);
    ExpectKitchenShown(false);
    EXPECT_EQ(t->resourceSupplyPlatformObjects.size(), 3u) << "area, worker base, upgrade pad";
    for (const auto& machine :
         engine::GameObject::Find("BurgerPlatform")->GetComponent<Platform>()->resourceProcessors) {
        EXPECT_TRUE(machine->gameObject->ActiveInHierarchy());
        EXPECT_EQ(machine->stack.FoodCount(), 4);
    }
    // The extension pad the chain goes on with waits locked.
    ASSERT_TRUE(t->burgerExtendScript);
    // The pad is present either way; its lock shows only in the disabled collider.
    EXPECT_FALSE(t->burgerExtendScript->GetComponent<engine::BoxCollider>()->Enabled());

    // Start quits the first run, so the Tutorial is fetched again and the old pointer is dropped.
    t = Start(true);
    ExpectKitchenShown(true);
    EXPECT_TRUE(t->burgerExtendScript->GetComponent<engine::BoxCollider>()->Enabled());
}

}  // namespace
