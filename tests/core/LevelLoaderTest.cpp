/*
 * Checks what a LevelLoader component does as it comes to life in a scene, and how the multi-level
 * switch is decided. The first test loads a scene whose callback adds the component, then reads
 * the recorded reports and the save file. The second changes the remote document row by row and
 * asks the static query again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "StartupFixture.h"
#include "core/LevelLoader.h"
#include "core/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "sdk/Tarvelon.h"

namespace {

using startup_test::StartupTest;

class LevelLoaderTest : public StartupTest {};

TEST_F(LevelLoaderTest, ReportsTheLevelAndRemembersTheSceneWhenCreated) {
    engine::SceneManager::Register(5, "Land2", [](const engine::Scene&) {
        engine::GameObject::Create("LevelLoader")->AddComponent<LevelLoader>();
    });
    // Set before the load: the callback builds the component inside LoadScene, and no frame is
    // stepped before the report is read.
    LevelManager::levelIndex = 3;
    engine::SceneManager::LoadScene(5);

    ASSERT_EQ(Tarvelon::Reports().size(), 1u);
    EXPECT_EQ(Tarvelon::Reports()[0].type, Tarvelon::LEVEL_STARTED);
    EXPECT_EQ(Tarvelon::Reports()[0].level, 3);
    EXPECT_EQ(Tarvelon::Reports()[0].levelId, "3");
    EXPECT_FALSE(Tarvelon::Reports()[0].parameters);
    EXPECT_EQ(engine::SaveFile().TryLoad<int>(LevelLoader::LAST_SCENE_INDEX), 5);
}

TEST_F(LevelLoaderTest, MultiLevelFollowsTheRemoteDocumentNotTheStoredStyle) {
    struct Case {
        std::optional<std::string> remote;
        bool expected;
    };
    // The value must match in case and sit inside the JSON document; the bare word alone reads as
    // off.
    const Case cases[] = {
        {std::nullopt, false},
        {R"({"value": {"activeLevelType": "landBasedLevels"}})", true},
        {R"({"value": {"activeLevelType": "resourceBased"}})", false},
        {R"({"value": {"activeLevelType": "LandBasedLevels"}})", false},
        {"landBasedLevels", false},
    };
    // A stored style does not count.
    engine::SaveFile().Save("SceneOptionsActiveType", std::string("landBasedLevels"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote.value_or("(absent)"));
        RemoteConfig::GetInstance().Clear();
        if (c.remote) SetRemote("levelOptions", *c.remote);
        EXPECT_EQ(LevelLoader::IsMultiLevelEnabled(), c.expected);
    }
}

}  // namespace
