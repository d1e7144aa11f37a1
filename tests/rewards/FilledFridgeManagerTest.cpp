/*
 * Checks that a fridge reward stacks copies of its food templates on the player's tray. MakeFridge
 * wires a fridge to the fixture's player and hangs an ad button on it. A test then starts a fill
 * through the ad callback, a direct ActivateFoodSpawn call or the space key, steps time and reads
 * the tray back through CarriedTags. The tray belongs to the one player, so foods from two fridges
 * end up in the same stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoostFixture.h"
#include "ads/FilledFridgePopupRewardedButton.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "rewards/FilledFridgeManager.h"

namespace {

class FilledFridgeManagerTest : public boost_test::BoostTest {
protected:
    void SetUp() override {
        BoostTest::SetUp();
        // The counter is static and outlives a test, so without this reset the exact counts
        // expected below would depend on which tests ran before.
        FilledFridgeManager::fillsStarted = 0;
        MakePlayer();
        Frames(1);
    }

    FilledFridgeManager* MakeFridge(std::vector<std::string> tags, int count) {
        engine::GameObject* object = engine::GameObject::Create("Fridge");
        object->transform->SetPosition({5.0f, 0.0f, 0.0f});
        fridge = object->AddComponent<FilledFridgeManager>();
        for (const std::string& tag : tags) fridge->foodsToSpawn.push_back(Template(tag));
        fridge->playerServer = player;
        fridge->foodSpawnPos = object->transform;
        fridge->foodCount = count;
        engine::Button* button = Button("FridgeAd", object->transform);
        adButton = button->gameObject->AddComponent<FilledFridgePopupRewardedButton>();
        adButton->filledFridgeManager = fridge;
        return fridge;
    }

    std::vector<std::string> CarriedTags() {
        std::vector<std::string> tags;
        for (const auto& food : player->GetFoodOnTray())
            if (food) tags.push_back(food->tag);
        return tags;
    }

    FilledFridgeManager* fridge = nullptr;
    FilledFridgePopupRewardedButton* adButton = nullptr;
};

TEST_F(FilledFridgeManagerTest, AWatchedAdStacksTheTemplatesInTurnOnTheTray) {
    MakeFridge({"A", "B"}, 5);
    Frames(1);
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    Frames(1);
    EXPECT_EQ(CarriedTags().size(), 1u);  // counted at once, before it lands
    Step(0.7f);
    // Five foods from two templates wrap round: A, B, A, B, then A again.
    EXPECT_EQ(CarriedTags(), (std::vector<std::string>{"A", "B", "A", "B", "A"}));
    float lastHeight = -1.0f;
    for (const auto& food : player->GetFoodOnTray()) {
        EXPECT_EQ(food->transform->Parent(), player->tray->transform);
        // Local x and y stay at 0 while the world height grows, so the stack runs along the tray's
        // local z.
        EXPECT_NEAR(food->transform->LocalPosition().x, 0.0f, 1e-4f);
        EXPECT_NEAR(food->transform->LocalPosition().y, 0.0f, 1e-4f);
        const float height = food->transform->Position().y;
        EXPECT_GT(height, lastHeight);
        lastHeight = height;
    }
    EXPECT_EQ(FilledFridgeManager::fillsStarted, 1);
}

TEST_F(FilledFridgeManagerTest, SkippedAdsNoFoodsOrNoTemplatesFillNothing) {
    MakeFridge({"A"}, 3);
    Frames(1);
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Skipped);
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Failed);
    fridge->foodCount = 0;
    fridge->ActivateFoodSpawn();
    // The count goes back to 3 so that the next call can fail only for want of templates.
    fridge->foodCount = 3;
    fridge->foodsToSpawn.clear();
    fridge->ActivateFoodSpawn();
    Step(0.5f);
    EXPECT_TRUE(CarriedTags().empty());
    EXPECT_EQ(FilledFridgeManager::fillsStarted, 0);
}

TEST_F(FilledFridgeManagerTest, TwoFillsCloseTogetherInterleave) {
    // MakeFridge overwrites the fridge and adButton members each time, so a test with two fridges
    // has to keep the returned pointers.
    FilledFridgeManager* first = MakeFridge({"A"}, 2);
    FilledFridgeManager* second = MakeFridge({"B"}, 2);
    Frames(1);
    first->ActivateFoodSpawn();
    second->ActivateFoodSpawn();
    Step(0.5f);
    EXPECT_EQ(CarriedTags(), (std::vector<std::string>{"A", "B", "A", "B"}));
    // Each food took its own place: heights all differ.
    const auto& foods = player->GetFoodOnTray();
    for (std::size_t i = 1; i < foods.size(); ++i)
        EXPECT_GT(foods[i]->transform->Position().y, foods[i - 1]->transform->Position().y);
}

TEST_F(FilledFridgeManagerTest, TheSpaceKeyStartsAFill) {
    MakeFridge({"A"}, 1);
    Frames(1);
    engine::Input::Play(engine::InputScript().KeyPress(0.0, engine::KeyCode::Space));
    Step(0.3f);
    EXPECT_EQ(CarriedTags().size(), 1u);
}

}  // namespace
