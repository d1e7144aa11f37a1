/*
 * Runs the level manager against six empty scenes, build indices 0 to 5, and checks which one is
 * active afterwards. A test loads a starting scene, calls the manager and steps the engine before
 * looking at the result. The level index and the loop flag are static, so a value set by one call
 * is still there for the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "core/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"

namespace {

using startup_test::StartupTest;

class LevelManagerTest : public StartupTest {
protected:
    static constexpr int kSceneCount = 6;

    void SetUp() override {
        StartupTest::SetUp();
        for (int i = 0; i < kSceneCount; ++i)
            engine::SceneManager::Register(i, "Scene" + std::to_string(i),
                                           [](const engine::Scene&) {});
    }

    int ActiveIndex() const { return engine::SceneManager::GetActiveScene().buildIndex; }
};

TEST_F(LevelManagerTest, LoadNextSceneMovesOnAndLoopsPastTheLast) {
    struct Case {
        int from;
        bool loop;
        int expectedScene;
    };
    // From 5, the last scene, looping goes to 4 and not back to 0, while without looping 5 stays
    // active. From 4 the next scene is 5 either way.
    const Case cases[] = {{4, true, 5}, {4, false, 5}, {5, true, 4}, {5, false, 5}, {2, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " loop " << c.loop);
        engine::SceneManager::LoadScene(c.from);
        // Set again for each row, because the call raises this static index: 3 must become 4 every
        // time.
        LevelManager::levelIndex = 3;
        LevelManager::infiniteLoop = c.loop;
        LevelManager::LoadNextScene();
        engine->Step(1 / 60.f);
        EXPECT_EQ(ActiveIndex(), c.expectedScene);
        // The level counts up also when nothing loads.
        EXPECT_EQ(LevelManager::levelIndex, 4);
    }
}

TEST_F(LevelManagerTest, LoadNextSceneAfterSecondsWaitsGameTime) {
    engine::SceneManager::LoadScene(4);
    LevelManager* manager = LevelManager::I();
    manager->LoadNextSceneAfterSeconds(1.0f);
    engine->StepSeconds(0.9f);
    EXPECT_EQ(ActiveIndex(), 4);
    engine->StepSeconds(0.2f);
    EXPECT_EQ(ActiveIndex(), 5);
}

TEST_F(LevelManagerTest, ReloadSceneLoadsTheActiveSceneAgain) {
    engine::SceneManager::LoadScene(3);
    // The build index is 3 before and after, so a changed handle is what proves that the scene was
    // really loaded again.
    const int handle = engine::SceneManager::GetActiveScene().handle;
    LevelManager::ReloadScene();
    engine->Step(1 / 60.f);
    EXPECT_EQ(ActiveIndex(), 3);
    EXPECT_NE(engine::SceneManager::GetActiveScene().handle, handle);
    EXPECT_EQ(LevelManager::levelIndex, 1);
}

TEST_F(LevelManagerTest, TheStateIsInitWhenCreatedAndAfterEverySceneLoad) {
    engine::SceneManager::LoadScene(2);
    LevelManager* manager = LevelManager::I();
    engine->Step(1 / 60.f);
    EXPECT_EQ(manager->state, LevelState::INIT);
    // Moves the state off INIT, so the last check can pass only if the load put it back.
    manager->SetState(LevelState::STARTED);
    engine::SceneManager::LoadScene(3);
    engine->Step(1 / 60.f);
    // Made by its accessor, it survived the load.
    ASSERT_EQ(LevelManager::I(), manager);
    EXPECT_EQ(manager->state, LevelState::INIT);
}

TEST_F(LevelManagerTest, PrefixWithLevelIndex) {
    LevelManager::levelIndex = 7;
    EXPECT_EQ(LevelManager::PrefixWithLevelIndex("PortalStep"), "7_PortalStep");
}

}  // namespace
