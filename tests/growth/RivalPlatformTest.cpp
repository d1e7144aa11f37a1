/*
 * Checks how a rival's score grows from the player's lifetime money and what that score buys. At
 * start the score is rebuilt from the initial score and the brackets; afterwards each score
 * increase adds a percentage. The part of the score above the initial one decides how many parts,
 * tables and waiters appear, first at start and then at intervals. Tests therefore set the
 * lifetime money before ShowRivals, and step 5.1 seconds after changing a running rival's score.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "RivalFixture.h"
#include "core/service/PlatformBase.h"
#include "growth/rival/RivalAreaIndicator.h"
#include "growth/rival/RivalSidePlatform.h"
#include "platform/SaveFile.h"
#include "platform/ui/Text.h"
#include "sdk/RemoteConfig.h"

namespace {

using RivalPlatformTest = rival_test::RivalTest;

TEST_F(RivalPlatformTest, TheStartRebuildsTheScoreBracketByBracketFromTheLifetimeMoney) {
    struct Case {
        const char* name;
        int lifetime;
        std::vector<ProgressData> brackets;
        float score;
    } cases[] = {
        {"the 550 example", 3000, {{0, 10, 10}, {1000, 20, 20}}, 550.0f},
        {"above no threshold: the initial score", 100, {{100, 10, 10}, {500, 30, 30}}, 50.0f},
        {"no brackets: nothing earned", 3000, {}, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wallet->lifetimeScore = c.lifetime;
        RivalPlatform* rival = AddRival(Settings(50, c.brackets), 0, 0);
        ShowRivals();
        EXPECT_FLOAT_EQ(rival->scoreFloat, c.score);
        // Removes the rival and hides the group, so the next case starts its own rival alone when
        // the group is shown again.
        engine::DestroyImmediate(rival->gameObject);
        group->SetActive(false);
    }
}

TEST_F(RivalPlatformTest, ABracketDrawsAWholePercentageFromItsBoundsEitherWayRound) {
    const struct {
        ProgressData bracket;
        int low, high;  // the draws seen must lie in [low, high]
    } cases[] = {
        {{0, 10, 20}, 10, 19}, {{0, 20, 10}, 10, 19}, {{0, 7, 7}, 7, 7}, {{0, 0, 0}, 0, 0}};
    for (const auto& c : cases) {
        int seenLow = 1000, seenHigh = -1;
        // Enough draws to meet both ends: if ten values are equally likely, missing a given one
        // 400 times running is practically impossible.
        for (int i = 0; i < 400; ++i) {
            const int draw = c.bracket.DrawPercentage();
            seenLow = std::min(seenLow, draw);
            seenHigh = std::max(seenHigh, draw);
        }
        EXPECT_EQ(seenLow, c.low);
        EXPECT_EQ(seenHigh, c.high);
    }
    EXPECT_FLOAT_EQ((ProgressData{0, 25, 25}.CalculateIncome(80.0f)), 20.0f);
}

TEST_F(RivalPlatformTest, TheBracketIsTheLastWhoseThresholdLiesBelowTheLifetimeMoney) {
    const std::vector<ProgressData> brackets{{0, 1, 1}, {1000, 2, 2}, {5000, 3, 3}};
    const struct {
        int lifetime;
        int percentage;
    } cases[] = {{0, 1}, {1, 1}, {1000, 1}, {1001, 2}, {5000, 2}, {5001, 3}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(
            RivalPlatformSettings::ProgressDataForScore(brackets, c.lifetime)->incomePercentageMin,
            c.percentage)
            << c.lifetime;
    // With no brackets there is nothing to fall back on, so the result is empty and callers must
    // check it.
    EXPECT_FALSE(RivalPlatformSettings::ProgressDataForScore({}, 100).has_value());
}

TEST_F(RivalPlatformTest, EveryIncreaseAddsADrawOfTheBracketForThePresentLifetimeMoney) {
    wallet->lifetimeScore = 50;  // above no threshold: the first bracket
    RivalPlatform* rival = AddRival(Settings(50, {{100, 10, 10}, {500, 40, 40}}), 0, 0);
    ShowRivals();
    ASSERT_FLOAT_EQ(rival->scoreFloat, 50.0f);
    // Raises the event without touching the wallet, so the lifetime money stays 50 and 10 % of 40
    // adds 4.
    Score::onScoreIncreases.Invoke(40);
    EXPECT_FLOAT_EQ(rival->scoreFloat, 54.0f);
    // The lifetime money has to grow before the event is raised, or the rival would still draw
    // from the first bracket.
    wallet->IncreaseScore(1000);  // lifetime 1050: the second bracket takes 40 %
    EXPECT_FLOAT_EQ(rival->scoreFloat, 54.0f + 400.0f);

    rival->gameObject->SetActive(false);  // no longer listening
    Score::onScoreIncreases.Invoke(1000);
    EXPECT_FLOAT_EQ(rival->scoreFloat, 454.0f);
}

TEST_F(RivalPlatformTest, TheEarnedScoreBuysPartsTablesWithinThePartsAndWaitersUpToTheirLimit) {
    wallet->lifetimeScore = 0;
    // A bracket of 0 % keeps income out, so the score changes only where the test sets it.
    RivalPlatformSettings settings = Settings(0, {{0, 0, 0}});
    settings.extendPartPrice = 100;
    settings.tablePrice = 10;
    settings.waiterPrice = 1;
    RivalPlatform* rival = AddRival(settings, 3, 10);
    ShowRivals();
    EXPECT_EQ(Active(rival->extendPartsToActivate), 0);
    EXPECT_EQ(Active(rival->tablesToActivate), 0);
    EXPECT_EQ(Active(rival->extendAreaIndicators), 1);
    EXPECT_EQ(Waiters(), 0);

    // One part: its marker goes, the next one shows; two tables within it.
    rival->scoreFloat = 150.0f;
    engine->StepSeconds(5.1f);
    EXPECT_EQ(Active(rival->extendPartsToActivate), 1);
    EXPECT_FALSE(rival->extendAreaIndicators[0]->ActiveSelf());
    EXPECT_TRUE(rival->extendAreaIndicators[1]->ActiveSelf());
    EXPECT_EQ(Active(rival->tablesToActivate), 2);
    EXPECT_EQ(rival->TableCount(), 2);  // the platform seats customers there

    // Five parts' worth with three parts: all three, six tables, no marker.
    rival->scoreFloat = 500.0f;
    engine->StepSeconds(5.1f);
    EXPECT_EQ(Active(rival->extendPartsToActivate), 3);
    EXPECT_EQ(Active(rival->tablesToActivate), 6);
    EXPECT_EQ(Active(rival->extendAreaIndicators), 0);
    EXPECT_EQ(rival->totalWaiterCount, 5);
    EXPECT_EQ(Waiters(), 5);

    // A score past 32 bits is held there, and still never more than 5 waiters.
    rival->scoreFloat = 1e12f;
    EXPECT_EQ(rival->GetEarnedLifeTimeScore(), std::numeric_limits<int>::max());
    // The rival buys at intervals, not each frame; 5.1 seconds are enough for the next purchase to
    // come round.
    engine->StepSeconds(5.1f);
    EXPECT_EQ(Waiters(), 5);
}

TEST_F(RivalPlatformTest, TheEarnedScoreRoundsHalvesToEvenAndIsNeverNegative) {
    RivalPlatform* rival = AddRival(Settings(10, {}), 0, 0);
    ShowRivals();
    const struct {
        float score;
        int earned;
    } cases[] = {{22.5f, 12}, {23.5f, 14}, {5.0f, 0}, {10.4f, 0}};
    // Measured from the initial 10: 22.5 leaves 12.5, which goes to 12, and 23.5 leaves 13.5,
    // which goes to 14. A score of 5 would give -5 and is held at 0.
    for (const auto& c : cases) {
        rival->scoreFloat = c.score;
        EXPECT_EQ(rival->GetEarnedLifeTimeScore(), c.earned) << c.score;
    }
}

TEST_F(RivalPlatformTest, ARemoteEntryOfTheSameNameReplacesEveryValue) {
    RemoteConfig::GetInstance().SetValue("RivalPlatformSettings", R"({"value": [
        {"name": "grill", "initialScore": 9000},
        {"name": "tacos", "displayName": "", "initialScore": 200, "extendPartPrice": 50,
         "tablePrice": 50, "waiterPrice": 1000, "maxWaiterNumber": 1,
         "progressDatas": [{"minPlayerScoreForActivation": 0,
                            "incomePercentageMin": 50, "incomePercentageMax": 50}]}]})");
    wallet->lifetimeScore = 200;
    RivalPlatformSettings settings = Settings(50, {{0, 10, 10}});
    RivalPlatform* rival = AddRival(settings, 3, 6);
    ShowRivals();
    EXPECT_FLOAT_EQ(rival->scoreFloat, 300.0f);  // 200 + 50 % of 200
    EXPECT_EQ(rival->platformSettings.Name(), "tacos");
    // Earned is 300 - 200 = 100. At 50 each that gives two parts and also two tables, so the same
    // points count for both and are not spent.
    EXPECT_EQ(Active(rival->extendPartsToActivate), 2);
    EXPECT_EQ(Active(rival->tablesToActivate), 2);
    EXPECT_EQ(Waiters(), 0);  // the entry's waiter price, not the asset's 1
}

TEST_F(RivalPlatformTest, TheScoreIsSavedAtPauseAndQuitAndNeverReadBack) {
    // The key is the display name followed by "LifeTimeScore". The large value is planted so that
    // reading it back would show in the starting score.
    engine::SaveFile().Save("Taco TownLifeTimeScore", 12345.0f);
    RivalPlatform* rival = AddRival(Settings(70, {}), 0, 0);
    ShowRivals();
    EXPECT_FLOAT_EQ(rival->scoreFloat, 70.0f);
    rival->scoreFloat = 81.5f;
    engine->SetApplicationPause(true);
    EXPECT_FLOAT_EQ(engine::SaveFile().Load<float>("Taco TownLifeTimeScore", 0.0f), 81.5f);
    engine->SetApplicationPause(false);
    // A different value from the one saved at the pause, so the last check can only pass if
    // quitting saves again.
    rival->scoreFloat = 90.0f;
    engine->Quit();
    EXPECT_FLOAT_EQ(engine::SaveFile().Load<float>("Taco TownLifeTimeScore", 0.0f), 90.0f);
}

TEST_F(RivalPlatformTest, ASidePlatformBringsTwoWaitersAndTheAreaLabelCyclesItsTexts) {
    engine::GameObject* sideObject = engine::GameObject::Create("Side", group->transform);
    auto* side = sideObject->AddComponent<RivalSidePlatform>();
    side->waiterPrefab = WaiterTemplate();
    engine::GameObject* marker = engine::GameObject::Create("Marker", group->transform);
    auto* indicator = marker->AddComponent<RivalAreaIndicator>();
    indicator->expandingText =
        engine::GameObject::Create("Text", marker->transform)->AddComponent<engine::Text>();
    indicator->expandingTexts = {"a", "b", "c", "d"};
    ShowRivals();
    // The side platform has its two waiters after the first frame, without any settings or score.
    EXPECT_EQ(Waiters(), 2);
    std::string seen = indicator->expandingText->text;
    for (int i = 0; i < 5; ++i) {
        engine->StepSeconds(0.5f);
        seen += indicator->expandingText->text;
    }
    // One text from the start and five more at half-second steps; after "d" the list begins again.
    EXPECT_EQ(seen, "abcdab");
}

}  // namespace
