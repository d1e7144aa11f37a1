/*
 * Plays the game from its first scene and checks which level scene it reaches, what a restart
 * keeps, the map pad and the pause during an ad. Run imitates a new process by quitting, resetting
 * the statics and launching on the same data folder, so whatever survives must have been saved.
 * The map and ad tests launch the game themselves, because they need settings in place that Run
 * would reset or cannot pass on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "ads/wrapper/QLAdvertisementManager.h"
#include "app/Autopilot.h"
#include "app/GameSummary.h"
#include "core/LevelManager.h"
#include "core/SceneLoader.h"
#include "core/Score.h"
#include "core/service/PlatformBase.h"
#include "growth/MapTransition.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ads/SimulatedMediationSdk.h"
#include "presentation/tutorial/Tutorial.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"

namespace {

// Runs of the real game: the registered scenes from build index 0 on, stepped
// at 1/60 s, with a data folder of their own that outlives a run.
class GameRunTest : public test::GameRunFixture {
protected:
    // One run of `seconds` of game time; returns the active build index.
    int Run(float seconds, std::optional<std::string> levelOptions = std::nullopt) {
        // Quit comes before the reset so that the old run saves its real values. The remote option
        // follows the reset, which would otherwise clear it.
        Quit();
        ResetStatics();
        // Without an option the key stays unset. With resourceBased the text is {"value":
        // {"activeLevelType": "resourceBased"}}.
        if (levelOptions)
            RemoteConfig::GetInstance().SetValue(
                "levelOptions", "{\"value\": {\"activeLevelType\": \"" + *levelOptions + "\"}}");
        Launch().StepSeconds(seconds);
        return engine::SceneManager::GetActiveScene().buildIndex;
    }
};

TEST_F(GameRunTest, AFreshGamePlaysTheSingleLevel) {
    EXPECT_EQ(Run(10.0f), 2);
    EXPECT_TRUE(SceneLoader::isSingleLevel);
    ASSERT_FALSE(Tarvelon::Reports().empty());
    const auto& reports = Tarvelon::Reports();
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const Tarvelon::Report& r) {
        return r.type == Tarvelon::LEVEL_STARTED;
    }));
    // Read while the run is still going, so the index must be saved during play and not just on
    // leaving.
    EXPECT_EQ(engine::SaveFile().TryLoad<int>("LastSceneIndex"), 2);
}

TEST_F(GameRunTest, TheStyleIsFixedAtTheFirstStart) {
    EXPECT_EQ(Run(10.0f, "resourceBased"), 3);
    // On a fresh folder this option leads to scene 4, as the next test shows. Getting 3 here and
    // in the run without an option means that the first choice was read back from the folder.
    EXPECT_EQ(Run(10.0f, "landBasedLevels"), 3);
    EXPECT_EQ(Run(10.0f), 3);
}

TEST_F(GameRunTest, LandBasedLevelsResumeInTheirScene) {
    EXPECT_EQ(Run(10.0f, "landBasedLevels"), 4);
    LevelManager::LoadNextScene();
    // One step is enough for the requested scene to become the active one.
    engine->Step(1 / 60.f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 5);
    EXPECT_EQ(Run(10.0f, "landBasedLevels"), 5);
    // Past the last land-based level the game goes round to the first.
    LevelManager::LoadNextScene();
    engine->Step(1 / 60.f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 4);
}

TEST_F(GameRunTest, TheWalletSurvivesARestart) {
    ASSERT_EQ(Run(10.0f), 2);
    // No save is called for, so the amount has to reach the folder through the game's own saving,
    // at the latest while it quits.
    Score::I()->IncreaseScore(125);
    ASSERT_EQ(Run(10.0f), 2);
    EXPECT_EQ(Score::I()->score, 125);
    EXPECT_EQ(Score::I()->lifetimeScore, 125);

    nlohmann::ordered_json summary;
    app::AddGameSummaryFields(summary);
    EXPECT_EQ(summary["levelIndex"], 1);
    EXPECT_EQ(summary["score"], 125);
    EXPECT_EQ(summary["lifetimeScore"], 125);
    EXPECT_EQ(summary["currentLand"], "BurgerLand");
}

TEST_F(GameRunTest, ThePlayerOnTheMapPadOpensTheMap) {
    // The pad waits for its tutorial step, skipped here.
    Quit();
    ResetStatics();
    // Set after the reset, which puts it back to false. Run resets as well, so it cannot be used
    // here.
    Tutorial::skipTutorial = true;
    Launch().StepSeconds(10.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    engine::GameObject* pad = engine::GameObject::Find("MapStation");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(pad, nullptr);
    player->transform->SetPosition(pad->transform->Position());
    engine->StepSeconds(1.2f);
    EXPECT_TRUE(MapTransition::isMapOn);
    EXPECT_TRUE(engine::GameObject::Find("MapCamera") != nullptr);
    MapTransition::I()->GoToBurger();
    // Checked without a step in between: closing the map takes effect within the call.
    EXPECT_FALSE(MapTransition::isMapOn);
}

TEST_F(GameRunTest, AFullScreenAdPausesTheGameUntilItCloses) {
    engine::AdNetworkSimulatorSettings network;
    // A certain fill, no failures and equal limits take chance out of the simulation, so the ad
    // loads and shows for exactly 10 seconds.
    network.interstitial.fillRate = 1.0;
    network.interstitial.showSecondsMin = network.interstitial.showSecondsMax = 10.0;
    network.displayFailRate = network.closeEarlyRate = network.clickRate = 0.0;
    // Installed before Launch, so the game finds it when its ad code starts.
    engine::MediationSdk::Set(std::make_shared<engine::SimulatedMediationSdk>(network, 3));
    app::Autopilot autopilot;
    engine::Engine& game = Launch();
    // Counts unscaled time, because game time stops during the ad and a loop waiting on it would
    // not end. The autopilot ticks before each step so that its input counts in that frame.
    auto play = [&](double seconds) {
        const double until = engine::Time::unscaledTime + seconds;
        while (engine::Time::unscaledTime < until) {
            autopilot.Tick();
            game.Step(1.0f / 60.0f);
        }
    };
    QLAdvertisementManager* wrapper = nullptr;
    // Waits at most 60 times 0.5, or 30 seconds. The wrapper is fetched again each round, as it
    // may not exist until the game has started up.
    for (int i = 0; i < 60 && !(wrapper && wrapper->isInterstitialReady()); ++i) {
        play(0.5);
        wrapper = QLAdvertisementManager::Live();
    }
    ASSERT_TRUE(wrapper && wrapper->isInterstitialReady());
    wrapper->showInterstitial(InterstitialAdSource::Other);
    // Shown past AdManager: its countdown starts again, as for its own shows.
    AdManager::I()->ResetInterstitialCounter();
    play(0.1);
    EXPECT_FALSE(game.HasFocus());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    const double pausedAt = engine::Time::time;
    // Read while the ad shows, so any increase at the end comes from play after it closed.
    const int servedBefore = PlatformBase::customersServed;
    // The ad has now run for 0.1 + 9.0 = 9.1 of its 10 seconds. The next 1.5 bring it to 10.6,
    // past its end.
    play(9.0);
    EXPECT_NEAR(engine::Time::time, pausedAt, 0.05) << "game time stands still while the ad shows";
    play(1.5);
    EXPECT_TRUE(game.HasFocus());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    // The autopilot's own rewarded ads may stop game time again on the way.
    for (int i = 0; i < 240 && engine::Time::time < pausedAt + 40.0; ++i) play(0.5);
    EXPECT_GT(engine::Time::time, pausedAt + 39.0);
    EXPECT_GT(PlatformBase::customersServed, servedBefore) << "the autopilot plays on";
}

}  // namespace
