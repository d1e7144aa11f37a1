#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/GameSummary.h"
#include "core/LevelManager.h"
#include "core/RemoteConfigUtils.h"
#include "core/SceneLoader.h"
#include "core/Score.h"
#include "core/ScriptableBase.h"
#include "core/carrying/Player.h"
#include "core/service/PlatformBase.h"
#include "growth/MapTransition.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "presentation/Tutorial.h"
#include "scenes/Scenes.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"

namespace {

// The single-level game played by the autopilot, as `--autoplay` runs it,
// with a data folder that outlives a run.
class AutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "restaurant-autopilot-XXXXXX").string();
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
        Quit();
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
        LevelManager::infiniteLoop = true;
        Tutorial::skipTutorial = false;
        MapTransition::isMapOn = false;
        MapTransition::currentLand = LandType::BurgerLand;
        Score::onScoreIncreases.Clear();
        v2::Player::ResetStatics();
        PlatformBase::customersServed = 0;
    }

    nlohmann::ordered_json Play(float seconds, bool autopilot = true) {
        Quit();
        Reset();
        engine.emplace();
        engine::SceneManager::LoadScene(0);
        app::Autopilot pilot;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (autopilot) pilot.Tick();
            engine->Step(1.0f / 60.0f);
        }
        nlohmann::ordered_json summary;
        app::AddGameSummaryFields(summary);
        return summary;
    }

    void Quit() {
        if (!engine) return;
        engine->SetApplicationFocus(false);
        engine->SetApplicationPause(true);
        engine->Quit();
        engine.reset();
    }

    std::string dir;
    std::optional<engine::Engine> engine;
};

TEST_F(AutopilotTest, ServesCustomersBuysTablesAndResumes) {
    const auto first = Play(300.0f);
    EXPECT_GE(first["customersServed"].get<int>(), 15);
    EXPECT_GE(first["tablesUnlocked"].get<int>(), 1);
    EXPECT_GT(first["lifetimeScore"].get<int>(), 0);
    // Money still flying to the counter lands when the game loses focus, before the save.
    engine->SetApplicationFocus(false);
    const int wallet = Score::I()->score;

    const auto second = Play(5.0f, false);
    EXPECT_EQ(second["tablesUnlocked"], first["tablesUnlocked"]) << "bought tables come back";
    EXPECT_EQ(second["score"].get<int>(), wallet);
}

}  // namespace
