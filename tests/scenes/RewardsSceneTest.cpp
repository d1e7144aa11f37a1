/*
 * Follows a boost from its drop to its collection in the built single-level scene. ServeDueVip
 * raises the hub's event for a served VIP, which drops a boost; the player walks to it, the hub's
 * panel opens and a tap collects it. The first test takes a free chest this way, and the second
 * lets the autopilot choose between a chest whose free use is spent and a free magnet. The hub's
 * counters and spawn row are set by hand, so which serve drops what is not left to chance.
 */
#include <gtest/gtest.h>


#include "app/BoostAutopilot.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/BoostManager.h"
#include "rewards/BoostSpawnPositionAndLifeTimeManager.h"
#include "rewards/MagnetBoostManager.h"
#include "scenes/GameRunFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The single-level scene as the game builds it, with its boost hub.
class RewardsSceneTest : public test::GameRunFixture {
protected:
    void SetUp() override {
        GameRunFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // launch from going ahead after it.
        if (HasFatalFailure()) return;
        Launch().StepSeconds(6.0f, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        player = engine::GameObject::FindWithTag("Player")->GetComponent<v2::Player>();
        stick = engine::FindObjectOfType<engine::Joystick>();
        hub = engine::FindObjectOfType<BoostManager>();
        ASSERT_NE(player, nullptr);
        ASSERT_NE(stick, nullptr);
        ASSERT_NE(hub, nullptr);
    }

    // A VIP beside the player is served by `server`, and that serve is the one due.
    void ServeDueVip(Server* server, engine::Vector3 offset = {3, 0, 0}) {
        // Zero served and a target of one make the very next serve the due one; both are reset on
        // each call, so every call can drop a boost.
        hub->servedVipCount = 0;
        hub->randomVipServeCount = 1;
        // A bare object with a position stands in for the customer, placed 3 units to the player's
        // side by default.
        engine::GameObject* customer = engine::GameObject::Create("ServedVip");
        customer->transform->SetPosition(player->transform->Position() + offset);
        BoostManager::onVipCustomerServed.Invoke(customer, server, false);
        engine->StepSeconds(1.0f, kFrame);
    }

    v2::Player* player = nullptr;
    engine::Joystick* stick = nullptr;
    BoostManager* hub = nullptr;
};

TEST_F(RewardsSceneTest, AVipServedByThePlayerDropsAChestThePlayerCollectsForFree) {
    int dropSounds = 0;
    BoostManager::onBoostSpawnedByPlayer.Subscribe([&](BoostStyle) { ++dropSounds; });
    ServeDueVip(player);
    EXPECT_EQ(dropSounds, 1);
    auto* chest = engine::FindObjectOfType<BoostSpawnPositionAndLifeTimeManager>();
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(chest->gameObject->CompareTag("Chest"));

    ASSERT_TRUE(WalkTo(chest->transform->Position(), 0.3f, 5.0f));
    engine->StepSeconds(0.2f, kFrame);
    ASSERT_TRUE(hub->boostPanelMid->ActiveInHierarchy());
    EXPECT_EQ(hub->explanationMid->text, "Earn $100");
    ASSERT_TRUE(hub->firstCollectButtonMid->gameObject->ActiveInHierarchy());

    Score* wallet = Score::I();
    // Taken before the tap; the exact +100 below also means that nothing else may earn money
    // during the 2.5 seconds.
    const int lifetime = wallet->lifetimeScore;
    app::TapBoostCollect();  // a tap on the screen, through the event system
    engine->StepSeconds(2.5f, kFrame);
    EXPECT_FALSE(hub->boostPanelMid->ActiveInHierarchy());
    EXPECT_EQ(wallet->lifetimeScore, lifetime + 100);
    // Collecting marks the chest's first, free use as taken, the same record that the next test
    // writes in advance.
    EXPECT_TRUE(SaveManager::I()->LoadFirstBoost(BoostStyle::Chest));
    EXPECT_EQ(engine::FindObjectOfType<BoostSpawnPositionAndLifeTimeManager>(), nullptr);
    EXPECT_EQ(BoostManager::boostsCollected, 1);
}

TEST_F(RewardsSceneTest, TheAutopilotTakesAFreeBoostAndLeavesASpentOne) {
    SaveManager::I()->SaveFirstBoost(BoostStyle::Chest);
    // The row is used in order from boostRow: the first serve drops the chest, the second the
    // magnet.
    hub->boostSpawnRow = {BoostStyle::Chest, BoostStyle::Magnet};
    hub->boostRow = 0;
    ServeDueVip(player);
    engine::Vector3 where;
    // The chest's free use is spent and no rewarded ad is ready.
    EXPECT_FALSE(app::PlanBoostPickup(player->transform->Position(), where));
    // Dropped on the opposite side of the player, so the walk to the magnet does not lead over the
    // chest.
    ServeDueVip(player, {-3, 0, 0});
    ASSERT_TRUE(app::PlanBoostPickup(player->transform->Position(), where));
    ASSERT_TRUE(WalkTo(where, 0.3f, 5.0f));
    engine->StepSeconds(0.2f, kFrame);
    app::TapBoostCollect();
    engine->StepSeconds(0.5f, kFrame);
    EXPECT_EQ(BoostManager::boostsCollected, 1);
    // A lower bound, since the boost has already been running down for up to half a second.
    EXPECT_GT(MagnetBoostManager::magnetBoostRemainingTime, 40.0f);
    const auto left = engine::FindObjectsOfType<BoostSpawnPositionAndLifeTimeManager>();
    // Fatal on purpose, because the next line reads left[0].
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0]->gameObject->CompareTag("Chest"));
}

}  // namespace
