/*
 * Launches the single-level scene and works its developer tools by direct calls and posted key
 * events. Start must come first in each test: it fixes the remote setting, launches the game and
 * fills the shared hack pointer. Calls and key presses are followed by engine steps, which give
 * the game time to act before results are read from scene objects or from a freshly opened save
 * file.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/carrying/PlayerFoodSwing.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/FilledFridgeManager.h"
#include "presentation/devtools/DevBuildManager.h"
#include "presentation/devtools/HackModeManager.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The fixture clears the remote configuration around each test, so a listing made by one test does
// not reach the next.
class DevToolsSceneTest : public test::GameRunFixture {
protected:
    // The single-level scene of a build that "DevModeVersions" lists.
    void Start(bool listed = true) {
        Tutorial::skipTutorial = true;
        // Set before Launch, so the value is in place when the scene loads. For a version V the
        // string becomes {"value": ["V"]}.
        if (listed)
            RemoteConfig::GetInstance().SetValue(
                "DevModeVersions", R"({"value": [")" + engine::Application::Version() + R"("]})");
        Launch().StepSeconds(6.0f, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        // The manager has to be found for unlisted builds too, although their buttons are hidden.
        hack = engine::FindObjectOfType<HackModeManager>(true);
        ASSERT_NE(hack, nullptr);
    }

    // False for an object that is not found and for one that is inactive itself or through a
    // parent.
    static bool Shown(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object && object->ActiveInHierarchy();
    }

    HackModeManager* hack = nullptr;
};

TEST_F(DevToolsSceneTest, TheToolsAreHiddenUnlessTheBuildIsListed) {
    Start(false);
    EXPECT_FALSE(Shown("HackModeButton"));
    EXPECT_FALSE(Shown("CreativeModeButton"));
    EXPECT_FALSE(Shown("FallingAd"));
}

TEST_F(DevToolsSceneTest, UnlockCafeOpensThePlatformsAndSwapsTheButtons) {
    Start();
    ASSERT_TRUE(Shown("HackModeButton"));
    ASSERT_TRUE(Shown("CreativeModeButton"));
    hack->OpenPanel();
    ASSERT_TRUE(hack->cafeUnlockButton);
    // Before the unlock the platform can be bought but a waiter for it cannot. The loops below
    // expect the reverse.
    EXPECT_TRUE(hack->cafeUnlockButton->interactable);
    EXPECT_FALSE(hack->cafeWaiterButton->interactable);

    // One call is expected to open all three platforms, not just Cafe, so the keys and buttons of
    // Sushi and Pizza are checked as well.
    hack->UnlockCafe();
    engine->StepSeconds(1.0f, kFrame);
    engine::SaveFile save;
    for (const char* key : {"Cafe", "Sushi", "Pizza"}) EXPECT_TRUE(save.KeyExists(key)) << key;
    for (auto button : {hack->cafeUnlockButton, hack->sushiUnlockButton, hack->pizzaUnlockButton})
        EXPECT_FALSE(button->interactable) << button->gameObject->name;
    for (auto button : {hack->cafeWaiterButton, hack->sushiWaiterButton, hack->pizzaWaiterButton,
                        hack->cafeExtendButton, hack->sushiExtendButton, hack->pizzaExtendButton,
                        hack->cafeTablesButton, hack->sushiTablesButton, hack->pizzaTablesButton})
        EXPECT_TRUE(button->interactable) << button->gameObject->name;
}

TEST_F(DevToolsSceneTest, TheSpaceKeyDropsTheTraysFoodAndNothingWhenEmpty) {
    Start();
    // The fridge's own developer shortcut shares the key and would fill the tray.
    if (auto* fridge = engine::FindObjectOfType<FilledFridgeManager>(true)) fridge->SetEnabled(false);
    auto* player = engine::GameObject::FindWithTag("Player")->GetComponent<v2::Player>();
    ASSERT_NE(player, nullptr);
    auto* swing = player->gameObject->GetComponentInChildren<PlayerFoodSwing>(true);
    ASSERT_NE(swing, nullptr);

    // An empty tray: the key changes nothing.
    engine::Input::Post(engine::InputEvent::Key(engine::KeyCode::Space, true));
    engine->StepFrames(2, kFrame);
    engine::Input::Post(engine::InputEvent::Key(engine::KeyCode::Space, false));
    engine->StepFrames(2, kFrame);
    // A drop switches the swing off, as the second half of the test shows, so a swing still
    // enabled means that nothing was dropped.
    EXPECT_TRUE(swing->Enabled());

    ASSERT_TRUE(player->tray);
    // Separate pointers are needed because the player's own list is expected to be empty after the
    // drop.
    std::vector<engine::GameObject*> foods;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* food = engine::GameObject::Create("Burger", player->tray->transform);
        player->AddFoodOnTray(food);
        foods.push_back(food);
    }
    // Read before the key press, as the reference for the fall measured at the end.
    const float startY = foods[2]->transform->Position().y;
    engine::Input::Post(engine::InputEvent::Key(engine::KeyCode::Space, true));
    engine->StepFrames(2, kFrame);
    engine::Input::Post(engine::InputEvent::Key(engine::KeyCode::Space, false));
    EXPECT_TRUE(player->GetFoodOnTray().empty());
    EXPECT_FALSE(swing->Enabled());
    for (engine::GameObject* food : foods) {
        // A body that is not kinematic is moved by gravity, and a collider that is no trigger can
        // come to rest on the ground. Food lacking either would hang in the air or fall through.
        auto* body = food->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic);
        auto* collider = food->GetComponent<engine::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->isTrigger);
    }
    engine->StepSeconds(0.5f, kFrame);
    EXPECT_LT(foods[2]->transform->Position().y, startY);
}

TEST_F(DevToolsSceneTest, ResetGameConfirmReloadsIntoAnEmptySave) {
    Start();
    Score::I()->IncreaseScore(750);
    SaveManager::I()->Save();
    // Shows that there is a save to wipe. Without it the checks for empty values below would prove
    // nothing.
    ASSERT_TRUE(engine::SaveFile().KeyExists("score"));
    // The skipped tutorial is already past its first step, so finding it there after the reset
    // means that it began again.
    ASSERT_NE(engine::FindObjectOfType<Tutorial>(true)->CurrentStepName(), "FirstFoodPickupState");
    hack->ResetGame();
    hack->ResetGameConfirm();
    // Start had set this to true. Left that way, the reloaded scene would skip the tutorial again.
    EXPECT_FALSE(Tutorial::skipTutorial);
    // The same engine keeps running here: the reset itself reloads the scene, with no Quit or
    // Launch.
    engine->StepSeconds(3.0f, kFrame);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    EXPECT_EQ(Score::I()->score, 0);
    EXPECT_EQ(Score::I()->lifetimeScore, 0);
    engine::SaveFile save;
    // The default of 0 accepts a missing key as well as a stored zero, since the new scene may
    // already have saved.
    EXPECT_EQ(save.Load<int>("score", 0), 0);
    EXPECT_EQ(save.Load<int>("lifetimeScore", 0), 0);
    EXPECT_FALSE(save.KeyExists("CafeOnboarding"));
    EXPECT_FALSE(save.KeyExists("levelBasedLevelNumber"));
    // Looked up again because the reload replaced the scene's objects.
    auto* tutorial = engine::FindObjectOfType<Tutorial>(true);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->CurrentStepName(), "FirstFoodPickupState");
    // The new scene saves again as usual.
    SaveManager::I()->Save();
    EXPECT_TRUE(engine::SaveFile().KeyExists("score"));
}

}  // namespace
