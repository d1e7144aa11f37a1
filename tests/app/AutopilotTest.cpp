#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "app/Autopilot.h"
#include "app/GameSummary.h"
#include "app/QuestAutopilot.h"
#include "core/LevelManager.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "growth/MapTransition.h"
#include "growth/PortalKeyManager.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BonusWaiter.h"
#include "rewards/WheelOfFortuneManager.h"
#include "scenes/GameRunFixture.h"
#include "sdk/RemoteConfig.h"

namespace {

// The single-level game played by the autopilot, as `--autoplay` runs it,
// with a data folder that outlives a run.
class AutopilotTest : public test::GameRunFixture {
protected:
    // A new process, except for a tutorial the test chose to skip (here or
    // by setting the switch): runs that buy what the tutorial reveals later.
    nlohmann::ordered_json Play(float seconds, bool autopilot = true, bool skipTutorial = false) {
        Quit();
        const bool skip = skipTutorial || Tutorial::skipTutorial;
        ResetStatics();
        Tutorial::skipTutorial = skip;
        Launch();
        if (afterLaunch) afterLaunch();
        app::Autopilot pilot;
        const int frames = static_cast<int>(seconds * 60.0f);
        for (int i = 0; i < frames; ++i) {
            if (autopilot) pilot.Tick();
            engine->Step(1.0f / 60.0f);
            if (eachFrame) eachFrame();
        }
        nlohmann::ordered_json summary;
        app::AddGameSummaryFields(summary);
        return summary;
    }

    // Runs at each launch, before the first frame (remote values).
    std::function<void()> afterLaunch;
    // Runs after every frame of a run.
    std::function<void()> eachFrame;
};

int BonusWaitersAtWork() {
    int working = 0;
    for (const BonusWaiter* waiter : engine::FindObjectsOfType<BonusWaiter>())
        working += waiter->activated ? 1 : 0;
    return working;
}

TEST_F(AutopilotTest, ServesCustomersBuysTablesAndResumes) {
    const auto first = Play(300.0f);
    EXPECT_GE(first["customersServed"].get<int>(), 15);
    EXPECT_GE(first["tablesUnlocked"].get<int>(), 1);
    EXPECT_GT(first["lifetimeScore"].get<int>(), 0);
    EXPECT_GE(first["statsFoodServed"].get<int>(), 15);
    EXPECT_GE(first["statsTables"].get<int>(), 3);
    // Money still flying to the counter lands when the game loses focus, before the save.
    engine->SetApplicationFocus(false);
    const int wallet = Score::I()->score;
    engine->SetApplicationPause(true);  // when the statistics are saved

    const auto second = Play(5.0f, false);
    EXPECT_EQ(second["tablesUnlocked"], first["tablesUnlocked"]) << "bought tables come back";
    EXPECT_EQ(second["score"].get<int>(), wallet);
    EXPECT_EQ(second["statsFoodServed"], first["statsFoodServed"]);
    EXPECT_EQ(second["statsTables"], first["statsTables"]);
}

TEST_F(AutopilotTest, HiresWaitersBuysUpgradesAndTheNextRunSpawnsEachHireOnce) {
    const auto first = Play(300.0f, true, true);
    EXPECT_GE(first["receptionsUnlocked"].get<int>(), 1);
    EXPECT_GE(first["waitersHired"].get<int>(), 1);
    EXPECT_GE(first["upgradesBought"].get<int>(), 1);
    EXPECT_GE(first["idleMachineLevels"].get<int>(), 1);
    // A bonus waiter hired for an ad works beside the bought ones.
    EXPECT_EQ(first["waiters"].get<int>(), first["waitersHired"].get<int>() + BonusWaitersAtWork());

    const auto second = Play(10.0f, false);
    EXPECT_EQ(second["waitersHired"], first["waitersHired"]);
    EXPECT_EQ(second["waiters"].get<int>(),
              second["waitersHired"].get<int>() + BonusWaitersAtWork());
    EXPECT_EQ(second["upgradesBought"], first["upgradesBought"]);
    EXPECT_EQ(second["idleMachineLevels"], first["idleMachineLevels"]);
}

// The bonus waiter's leg answers true while the player walks to the stand,
// and false once it has tapped the hire button, saying that it pressed:
// the plan reads the scene again after such a tap.
TEST_F(AutopilotTest, TheBonusWaiterLegSaysWhenItTappedTheHireButton) {
    Quit();
    ResetStatics();
    Tutorial::skipTutorial = true;
    Launch().StepSeconds(3.0f);
    const engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    bool pressed = false;
    bool walked = false;
    for (int i = 0; i < 60 * 90 && !pressed; ++i) {
        const engine::Vector3 from = player->transform->Position();
        if (engine::Vector3 stand; app::PlanBonusWaiterHire(from, stand, &pressed)) {
            EXPECT_FALSE(pressed);
            walked = true;
            WalkTo(stand, 0.5f, 10.0f);
        }
        engine->Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(walked);
    ASSERT_TRUE(pressed);
}

// Every threshold of the "Onboarding" document at 0, and the debug switch
// through the restaurant's lessons: the autopilot takes the world map's
// steps, where only their own waits remain (the rival tour, the panels'
// 2 s, the kiosks' 45 s).
TEST_F(AutopilotTest, FollowsTheMapLessonsToTheEndAndTheNextRunPassesThemWithoutAShot) {
    Quit();
    ResetStatics();
    Launch();
    RemoteConfig::GetInstance().SetValue("Onboarding", R"({"value": {}})");
    engine->StepSeconds(3.0f);
    app::Autopilot pilot;
    std::vector<std::string> steps, seen;
    const auto step = [] {
        const Tutorial* t = engine::FindObjectOfType<Tutorial>(true);
        return t ? std::string(t->CurrentStepName()) : std::string();
    };
    for (int i = 0; i < 60 * 60 && step() != "MapStationOnboardingState"; ++i) {
        if (Tutorial* t = engine::FindObjectOfType<Tutorial>(true)) t->skipToNextState = true;
        engine->Step(1.0f / 60.0f);
    }
    ASSERT_EQ(step(), "MapStationOnboardingState");
    for (int i = 0; i < 60 * 400 && step() != "FinalState"; ++i) {
        pilot.Tick();
        engine->Step(1.0f / 60.0f);
        if (steps.empty() || steps.back() != step()) {
            steps.push_back(step());
            seen.push_back(step() + " at " + std::to_string(static_cast<int>(engine::Time::time)));
        }
    }
    EXPECT_EQ(step(), "FinalState") << ::testing::PrintToString(seen);
    EXPECT_EQ(steps.size(), 7u) << ::testing::PrintToString(seen);  // no step missed
    // Play goes on: the tutorial holds neither the map nor a panel.
    engine->StepSeconds(5.0f);
    EXPECT_FALSE(Tutorial::shouldMapScrollPaused);

    // The next run: past the restaurant's lessons again, the saved map
    // lessons pass one a frame, without a shot or the map.
    Quit();
    ResetStatics();
    Launch().StepSeconds(3.0f);
    for (int i = 0; i < 60 * 60 && step() != "MapStationOnboardingState"; ++i) {
        if (Tutorial* t = engine::FindObjectOfType<Tutorial>(true)) t->skipToNextState = true;
        engine->Step(1.0f / 60.0f);
    }
    ASSERT_EQ(step(), "MapStationOnboardingState");
    bool shot = false, map = false;
    for (int i = 0; i < 10; ++i) {
        engine->Step(1.0f / 60.0f);
        shot = shot || CameraTutorial::isTutorialCamActive;
        map = map || MapTransition::isMapOn;
    }
    EXPECT_EQ(step(), "FinalState");
    EXPECT_FALSE(shot);
    EXPECT_FALSE(map);
}

TEST_F(AutopilotTest, BuysAKioskOnTheWorldMap) {
    Tutorial::skipTutorial = true;
    const auto first = Play(420.0f);
    EXPECT_GE(first["kiosksBought"].get<int>(), 1);
}

TEST_F(AutopilotTest, BuysALandOnTheWorldMapAndKeepsToTheLandItStandsIn) {
    Tutorial::skipTutorial = true;
    afterLaunch = [] { RemoteConfig::GetInstance().SetValue("BBQLandUnlockPrice", "300"); };
    // The lands stand 70 units apart: the player goes between them only
    // through the map, never walking off its land after what lies in another.
    int framesBetweenLands = 0;
    eachFrame = [&] {
        if (const engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
            const float x = player->transform->Position().x;
            framesBetweenLands += x > 35.0f && x < 40.0f ? 1 : 0;
        }
    };
    const auto first = Play(420.0f);
    EXPECT_GE(first["landsBought"].get<int>(), 1);
    EXPECT_EQ(framesBetweenLands, 0);
}

TEST_F(AutopilotTest, WalksIntoTheOpenPortalAndPlaysTheNextLevel) {
    RemoteConfig::GetInstance().SetValue("levelOptions",
                                         R"({"value": {"activeLevelType": "landBasedLevels"}})");
    Tutorial::skipTutorial = true;
    Launch().StepSeconds(10.0f);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 4);
    SaveManager::I()->SavePortalKeyCount(3);
    PortalKeyManager::onGetPortalKey.Invoke();
    app::Autopilot pilot;
    for (int i = 0; i < 60 * 60 && engine::SceneManager::GetActiveScene().buildIndex == 4; ++i) {
        pilot.Tick();
        engine->Step(1.0f / 60.0f);
    }
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 5);
    EXPECT_EQ(LevelManager::levelIndex, 2);
}

TEST_F(AutopilotTest, LearnsTheResourceLevelsKitchenAndGoesOnWithTheTutorial) {
    afterLaunch = [] {
        RemoteConfig::GetInstance().SetValue("levelOptions",
                                             R"({"value": {"activeLevelType": "resourceBased"}})");
    };
    const auto run = Play(240.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 3);
    const std::string step = run.value("tutorialStep", "");
    EXPECT_FALSE(step.empty());
    for (const char* before :
         {"InitState", "FirstFoodPickupState", "FirstCustomerServeState", "FirstTablesState",
          "ShowResourceProcessorState", "PickUpFromResourceSupplyState", "ShowResourceWorkerState"})
        EXPECT_NE(step, before) << "the worker's lesson is passed";
}

TEST_F(AutopilotTest, DecoratesAndTheNextRunShowsTheSameDecorations) {
    Tutorial::skipTutorial = true;
    const auto first = Play(300.0f);
    EXPECT_GE(first["decorationsBought"].get<int>(), 1);
    EXPECT_GE(first["decorationsShown"].get<int>(), 1);

    const auto second = Play(10.0f, false);
    EXPECT_EQ(second["decorationsBought"], first["decorationsBought"]);
    EXPECT_EQ(second["decorationsShown"], first["decorationsShown"]);
}

// Pads that sell through their popup's money button instead of draining.
TEST_F(AutopilotTest, InPopupModeBuysExtensionsThroughThePopupsMoneyButton) {
    afterLaunch = [] {
        RemoteConfig::GetInstance().SetValue("ExtendAdConfig",
                                             R"({"value": {"moneyAndRewardedUIEnabled": true}})");
    };
    const auto first = Play(600.0f, true, true);
    EXPECT_GE(first["extensionParts"].get<int>(), 2);

    const auto second = Play(10.0f, false);
    EXPECT_EQ(second["extensionParts"], first["extensionParts"]) << "bought parts come back";
}

TEST_F(AutopilotTest, SpinsTheWheelClosesItAndTakesTheOfflineEarnings) {
    Tutorial::skipTutorial = true;
    engine::Clock::Set(engine::DateTime(2026, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    afterLaunch = [] {
        RemoteConfig::GetInstance().SetValue(WheelOfFortuneManager::RemoteDocument,
                                             R"({"value": {"isOnlyAd": false}})");
    };
    // The wheel may be open again when the run ends (the free spin comes back
    // after 90 s): what counts is that it was closed after a claimed prize,
    // with the stick back.
    bool closedAfterPrize = false, stickBack = false;
    eachFrame = [&closedAfterPrize, &stickBack] {
        if (closedAfterPrize || WheelOfFortuneManager::prizesCollected < 1 ||
            WheelOfFortuneManager::isWheelActive)
            return;
        closedAfterPrize = true;
        const auto* wheel = engine::FindObjectOfType<WheelOfFortuneManager>();
        stickBack = wheel && wheel->joystickCanvas && wheel->joystickCanvas->ActiveSelf();
    };
    const auto first = Play(150.0f);
    eachFrame = nullptr;
    EXPECT_GE(first["wheelPrizesCollected"].get<int>(), 1);
    EXPECT_EQ(first["lifetimeOfflineBonus"].get<int>(), 0);
    EXPECT_TRUE(closedAfterPrize);
    EXPECT_TRUE(stickBack);

    Quit();  // the quit time is saved now
    engine::Clock::Advance(2.0 * 3600.0);
    afterLaunch = [] {
        // Stands in for the ad layer's readiness, which the test runs lack.
        AdManager::I()->isQuilloAdsInitialized = true;
    };
    const auto second = Play(10.0f);
    EXPECT_GT(second["lifetimeOfflineBonus"].get<int>(), 0);
}

}  // namespace
