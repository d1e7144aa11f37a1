/*
 * Boots a scene holding a SceneLoader and checks which gameplay scene becomes active, which style
 * text ends up in the save file and which static style flags are set. The fixture registers six
 * empty scenes and activates scene 1; Boot then builds the loader and steps frames until the
 * active scene is no longer 1. The tests put remote options and save keys in place before Boot,
 * because the loader makes its choice while those frames run. Fill amounts gathered on the way let
 * the last test check the loading bar.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "core/LevelLoader.h"
#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/ui/Image.h"

namespace {

using startup_test::StartupTest;

class SceneLoaderTest : public StartupTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, and the scenes are registered on top of it. Scene 1 is
        // made active last, since Boot waits for that index to change.
        StartupTest::SetUp();
        // Indices 0..5 as the game registers them; the gameplay scenes are empty here.
        for (int i = 0; i <= 5; ++i)
            engine::SceneManager::Register(i, "Scene" + std::to_string(i),
                                           [](const engine::Scene&) {});
        engine::SceneManager::LoadScene(1);
    }

    // A boot scene's loader with its fill bar, stepped until a gameplay scene is active.
    int Boot() {
        engine::GameObject* bar = engine::GameObject::Create("FillBar");
        fillBar = bar->AddComponent<engine::Image>();
        fillBar->SetFillAmount(0.0f);
        // The loader gets the same Image that the fixture holds, so Boot can read the amounts the
        // loader sets.
        engine::GameObject::Create("SceneLoader")->AddComponent<SceneLoader>()->fillBar = fillBar;
        // Sixty steps of 1/60 s allow one second. A loader that never switches scene makes Boot
        // return 1, so the caller's expectation fails and the test does not hang.
        for (int frame = 0; frame < 60 && engine::SceneManager::GetActiveScene().buildIndex == 1;
             ++frame) {
            // The sample is taken before the step, so the last one shows the bar just before the
            // step in which the scene changed.
            if (fillBar) fills.push_back(fillBar->FillAmount());
            engine->Step(1 / 60.f);
        }
        return engine::SceneManager::GetActiveScene().buildIndex;
    }

    std::optional<std::string> StoredStyle() const {
        return engine::SaveFile().TryLoad<std::string>(SaveManager::SCENE_OPTIONS_ACTIVE_TYPE);
    }

    engine::Ref<engine::Image> fillBar;
    std::vector<float> fills;
};

struct ChoiceCase {
    const char* name;
    std::optional<std::string> remoteStyle;  // levelOptions' activeLevelType
    std::optional<std::string> storedStyle;  // "SceneOptionsActiveType" before the start
    std::optional<int> lastSceneIndex;       // stored "LastSceneIndex"
    int expectedScene;
    std::optional<std::string> expectedStored;
    // Exactly one of these is true in each row of the table.
    bool single, levelBased, resourceBased;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failure messages.
void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class SceneLoaderChoiceTest : public SceneLoaderTest,
                              public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SceneLoaderChoiceTest, ChoosesTheStyleOncePerSaveFile) {
    const ChoiceCase& c = GetParam();
    if (c.remoteStyle) SetLevelOptions(*c.remoteStyle);
    engine::SaveFile save;
    if (c.storedStyle) save.Save(SaveManager::SCENE_OPTIONS_ACTIVE_TYPE, *c.storedStyle);
    if (c.lastSceneIndex) save.Save(LevelLoader::LAST_SCENE_INDEX, *c.lastSceneIndex);

    // Boot has to come before the other checks, which read what the loader left in the save file
    // and in its static flags.
    EXPECT_EQ(Boot(), c.expectedScene);
    EXPECT_EQ(StoredStyle(), c.expectedStored);
    EXPECT_EQ(SceneLoader::isSingleLevel, c.single);
    EXPECT_EQ(SceneLoader::isLevelBased, c.levelBased);
    EXPECT_EQ(SceneLoader::isResourceBased, c.resourceBased);
}

// A stored style beats the remote one: with "landBasedLevels" remote and "resourceBased" stored,
// scene 3 opens and the stored text stays. An unknown remote "arcade" is saved as "singleLevel",
// while an unknown stored "arcade" is left as it is, though both open scene 2. For the land-based
// style, a stored index of 5 is resumed, but 0, 99 and 2 all lead to scene 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoaderChoiceTest,
    ::testing::Values(
        ChoiceCase{"FirstStartWithoutOptions", {}, {}, {}, 2, "singleLevel", true, false, false},
        ChoiceCase{"FirstStartResourceBased",
                   "resourceBased",
                   {},
                   {},
                   3,
                   "resourceBased",
                   false,
                   false,
                   true},
        ChoiceCase{"FirstStartLandBased",
                   "landBasedLevels",
                   {},
                   {},
                   4,
                   "landBasedLevels",
                   false,
                   true,
                   false},
        ChoiceCase{"LaterStartKeepsTheStoredStyle",
                   "landBasedLevels",
                   "resourceBased",
                   {},
                   3,
                   "resourceBased",
                   false,
                   false,
                   true},
        ChoiceCase{
            "StoredEmptyStylePlaysSingle", "resourceBased", "", {}, 2, "", true, false, false},
        ChoiceCase{"UnknownRemoteStyleIsStoredAsSingle",
                   "arcade",
                   {},
                   {},
                   2,
                   "singleLevel",
                   true,
                   false,
                   false},
        ChoiceCase{
            "UnknownStoredStylePlaysSingle", {}, "arcade", {}, 2, "arcade", true, false, false},
        ChoiceCase{"LandBasedResumesItsScene",
                   {},
                   "landBasedLevels",
                   5,
                   5,
                   "landBasedLevels",
                   false,
                   true,
                   false},
        ChoiceCase{"LandBasedWithoutSceneStartsAtFour",
                   {},
                   "landBasedLevels",
                   0,
                   4,
                   "landBasedLevels",
                   false,
                   true,
                   false},
        ChoiceCase{"LandBasedPastTheBuildStartsAtFour",
                   {},
                   "landBasedLevels",
                   99,
                   4,
                   "landBasedLevels",
                   false,
                   true,
                   false},
        ChoiceCase{"LandBasedOnAnotherStylesSceneStartsAtFour",
                   {},
                   "landBasedLevels",
                   2,
                   4,
                   "landBasedLevels",
                   false,
                   true,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoaderTest, AnUnknownStyleIsLogged) {
    SetLevelOptions("arcade");
    // The capture must exist before Boot, because the message is written while the loader runs.
    engine::LogCapture log;
    EXPECT_EQ(Boot(), 2);
    EXPECT_TRUE(log.Contains("arcade"));
}

TEST_F(SceneLoaderTest, TheFillBarFillsBeforeTheSceneActivates) {
    ASSERT_EQ(Boot(), 2);
    // Stopping here on too few samples keeps front() and back() off an empty vector and gives the
    // loop at least two pairs to compare.
    ASSERT_GE(fills.size(), 3u);
    for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_LT(fills.front(), 1.0f);
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
}

}  // namespace
