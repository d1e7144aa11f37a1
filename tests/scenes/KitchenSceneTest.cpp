#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "core/LevelManager.h"
#include "core/RemoteConfigUtils.h"
#include "core/SceneLoader.h"
#include "core/ScriptableBase.h"
#include "core/kitchen/CustomerOrderTracker.h"
#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "core/service/Platform.h"
#include "growth/MapTransition.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "presentation/Tutorial.h"
#include "scenes/Scenes.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"

namespace {

// The resource-based scene as the game builds it from the level choice.
class KitchenSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "restaurant-kitchen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::Application::SetPersistentDataPath(dir);
        ScriptableBase::SetAssetsFolder(
            (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets")
                .string());
        Reset();
        scenes::RegisterScenes({});
    }

    void TearDown() override {
        if (engine) {
            engine->Quit();
            engine.reset();
        }
        Reset();
        engine::SceneManager::ClearRegistry();
        ScriptableBase::SetAssetsFolder({});
        engine::Application::SetPersistentDataPath({});
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    static void Reset() {
        RemoteConfig::GetInstance().Clear();
        RemoteConfigUtils::ResetReportedKeys();
        Tarvelon::ClearReports();
        SceneLoader::isSingleLevel = SceneLoader::isLevelBased = SceneLoader::isResourceBased =
            false;
        LevelManager::levelIndex = 1;
        Tutorial::skipTutorial = false;
        MapTransition::isMapOn = false;
        MapTransition::currentLand = LandType::BurgerLand;
        CustomerOrderTracker::Reset();
        ResourceTaker::ClearEvents();
        ResourceDropper::onResourceDropped.Clear();
        ResourceWorkerActivator::onWorkerUpgraded.Clear();
    }

    void Start() {
        RemoteConfig::GetInstance().SetValue("levelOptions",
                                             R"({"value": {"activeLevelType": "resourceBased"}})");
        engine.emplace();
        engine::SceneManager::LoadScene(0);
        engine->StepSeconds(6.0f);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
    }

    std::string dir;
    std::optional<engine::Engine> engine;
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
