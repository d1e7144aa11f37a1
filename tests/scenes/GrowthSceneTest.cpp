#include <gtest/gtest.h>

#include <string>

#include "core/Score.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "growth/ExtendRestaurant.h"
#include "growth/PlatformParts.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"

namespace {

// The single-level scene as the game builds it: the player standing on its
// pay tiles buys platforms and parts, and the next run rebuilds them.
class GrowthSceneTest : public test::GameRunFixture {
protected:
    // A new start on the same data folder; what the last run set stays set.
    void Run(float seconds) {
        Quit();
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(seconds);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    }

    // Puts the player on a tile with money to spend and lets it drain.
    void StandOn(const engine::GameObject* tile, float seconds) {
        engine::GameObject* player = engine::GameObject::FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        Score::I()->IncreaseScore(20000);
        const engine::Vector3 at = tile->transform->Position();
        player->transform->SetPosition({at.x, player->transform->Position().y, at.z});
        engine->StepSeconds(seconds);
        player->transform->SetPosition({0, player->transform->Position().y, -8});
        engine->StepSeconds(0.5f);
    }

    static PlatformParts* PartsOf(const std::string& platform) {
        engine::GameObject* object = engine::GameObject::Find(platform);
        return object ? object->GetComponent<PlatformParts>() : nullptr;
    }

    static ExtendRestaurant* OpenPad(const PlatformParts* parts) {
        for (ExtendRestaurant* pad : parts->gameObject->GetComponentsInChildren<ExtendRestaurant>())
            if (pad->state == ExtendRestaurantState::INIT && !pad->gameObject->IsDestroyRequested())
                return pad;
        return nullptr;
    }
};

TEST_F(GrowthSceneTest, StandingOnTheTilesBuysAndTheNextRunRebuilds) {
    // The skipped tutorial still runs its food-menu step (20 s once the scene is up) before it
    // lifts the platform tiles' locks.
    Run(25.0f);
    PlatformParts* burger = PartsOf("BurgerPlatform");
    ASSERT_NE(burger, nullptr);
    ASSERT_NE(OpenPad(burger), nullptr);
    StandOn(OpenPad(burger)->gameObject, 8.0f);
    EXPECT_EQ(burger->extendPartCount, 1);

    engine::GameObject* sushiTile = engine::GameObject::Find("SushiUnlock");
    ASSERT_NE(sushiTile, nullptr);
    EXPECT_EQ(engine::GameObject::Find("SushiPlatform"), nullptr);  // hidden until bought
    StandOn(sushiTile, 10.0f);
    EXPECT_TRUE(sushiTile->GetComponent<NewPlatformUnlock>()->IsUnlocked());
    ASSERT_NE(engine::GameObject::Find("SushiPlatform"), nullptr);

    Run(3.0f);
    // Bought platforms open again 1.2 s into the scene.
    engine->StepSeconds(2.0f);
    ASSERT_NE(engine::GameObject::Find("SushiPlatform"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("CafePlatform"), nullptr);
    burger = PartsOf("BurgerPlatform");
    ASSERT_NE(burger, nullptr);
    EXPECT_EQ(burger->extendPartCount, 1);
    ExtendRestaurant* pad = OpenPad(burger);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->PriceKey(), "Burgerextend1");
}

}  // namespace

namespace {

// The food sign that stands while the Burger platform has `parts` parts.
bool SignShown(int parts) {
    engine::GameObject* holder =
        engine::GameObject::Find("BurgerArrowBoard" + std::to_string(parts));
    engine::Transform* sign = holder ? holder->transform->Find("Sign") : nullptr;
    return sign && sign->gameObject->ActiveSelf();
}

class ArrowBoardSceneTest : public GrowthSceneTest {};

TEST_F(ArrowBoardSceneTest, EachPartMovesTheFoodSignOnAndTheNextRunShowsItWhereItWas) {
    Run(5.0f);
    PlatformParts* burger = PartsOf("BurgerPlatform");
    ASSERT_NE(burger, nullptr);
    ASSERT_EQ(burger->extendPartCount, 0);
    EXPECT_TRUE(SignShown(0));
    EXPECT_FALSE(SignShown(1));

    ExtendRestaurant* pad = OpenPad(burger);
    ASSERT_NE(pad, nullptr);
    pad->ExtendPartWithAd();
    engine->StepSeconds(0.5f);
    ASSERT_EQ(burger->extendPartCount, 1);
    EXPECT_FALSE(SignShown(0)) << "the part covers where the sign stood";
    EXPECT_TRUE(SignShown(1));
    EXPECT_FALSE(SignShown(2));

    Run(5.0f);
    ASSERT_EQ(PartsOf("BurgerPlatform")->extendPartCount, 1);
    EXPECT_FALSE(SignShown(0)) << "a rebuilt part keeps its sign moved";
    EXPECT_TRUE(SignShown(1));
}

}  // namespace
