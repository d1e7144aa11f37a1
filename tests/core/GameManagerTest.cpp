/*
 * Checks how GameManager delays callbacks by game time, sets the time scale on focus changes and
 * gates its log. Delayed calls are queued through GameManager::I(), then the fixture's engine is
 * stepped short of the due time and again past it, so an early call and a missing one both fail.
 * The focus test builds its own object with the manager and the remote loader.
 */
#include <gtest/gtest.h>

#include <vector>

#include "StartupFixture.h"
#include "core/GameManager.h"
#include "core/RemoteConfigLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace {

using startup_test::StartupTest;

class GameManagerTest : public StartupTest {};

TEST_F(GameManagerTest, InvokeDelegateRunsOnceAfterTheGameTimeWait) {
    GameManager* manager = GameManager::I();
    std::vector<double> calls;
    manager->InvokeDelegate([&] { calls.push_back(engine::Time::time); }, 0.5f);
    engine->StepSeconds(0.45f);
    EXPECT_TRUE(calls.empty());
    engine->StepSeconds(1.0f);
    ASSERT_EQ(calls.size(), 1u);
    // Compares absolute time, so the clock must stand near zero when the call is queued; the slack
    // is one 60 Hz frame.
    EXPECT_NEAR(calls[0], 0.5, 1.0 / 60.0 + 1e-6);
}

TEST_F(GameManagerTest, InvokeDelegateWaitsWhileGameTimeStands) {
    GameManager* manager = GameManager::I();
    bool called = false;
    manager->InvokeDelegate([&] { called = true; }, 0.2f);
    engine::Time::timeScale = 0.0f;
    // One second is five times the 0.2 s wait, so a timer on real time would fire here.
    engine->StepSeconds(1.0f);
    EXPECT_FALSE(called);
    engine::Time::timeScale = 1.0f;
    engine->StepSeconds(0.3f);
    EXPECT_TRUE(called);
}

TEST_F(GameManagerTest, ACallForADestroyedOwnerIsDropped) {
    GameManager* manager = GameManager::I();
    engine::GameObject* owner = engine::GameObject::Create("Owner");
    engine::GameObject* survivor = engine::GameObject::Create("Survivor");
    int ownerCalls = 0, survivorCalls = 0;
    manager->InvokeDelegate([&] { ++ownerCalls; }, 0.2f, owner);
    // Same delay as the owner's call, which proves that only the destroyed owner's entry is lost.
    manager->InvokeDelegate([&] { ++survivorCalls; }, 0.2f, survivor);
    engine::Destroy(owner);
    engine->StepSeconds(0.5f);
    EXPECT_EQ(ownerCalls, 0);
    EXPECT_EQ(survivorCalls, 1);
}

TEST_F(GameManagerTest, InvokeDelegateRandWaitsWithinTheRange) {
    GameManager* manager = GameManager::I();
    for (int i = 0; i < 20; ++i) {
        bool called = false;
        const double start = engine::Time::time;
        double at = -1;
        manager->InvokeDelegateRand(
            [&] {
                called = true;
                at = engine::Time::time;
            },
            0.3f, 0.6f);
        // 0.25 s stays under the 0.3 minimum; the next 0.5 s brings the total to 0.75, past the
        // 0.6 maximum.
        engine->StepSeconds(0.25f);
        EXPECT_FALSE(called);
        engine->StepSeconds(0.5f);
        ASSERT_TRUE(called);
        EXPECT_LE(at - start, 0.6 + 1.0 / 30.0);
    }
}

TEST_F(GameManagerTest, FocusSetsTheTimeScaleOverTheRemoteSpeed) {
    SetRemote("GameSpeed", "1.5");
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<GameManager>();
    managers->AddComponent<RemoteConfigLoader>();
    engine->Step(1 / 60.f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.5f);
    engine->SetApplicationFocus(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    engine->SetApplicationFocus(true);
    // Regaining focus sets plain 1.0 and does not bring back the remote 1.5.
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(GameManagerTest, LogPrintsOnlyWhileSwitchedOn) {
    engine::LogCapture log;
    GameManager::Log("waiter idle");
    EXPECT_FALSE(log.Contains("waiter idle"));
    GameManager::logEnabled = true;
    GameManager::Log("waiter idle");
    EXPECT_TRUE(log.Contains("waiter idle"));
}

}  // namespace
