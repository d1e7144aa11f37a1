#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Autopilot.h"
#include "app/GameSummary.h"
#include "core/Score.h"
#include "platform/Engine.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BonusWaiter.h"
#include "scenes/GameRunFixture.h"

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

TEST_F(AutopilotTest, DecoratesAndTheNextRunShowsTheSameDecorations) {
    Tutorial::skipTutorial = true;
    const auto first = Play(300.0f);
    EXPECT_GE(first["decorationsBought"].get<int>(), 1);
    EXPECT_GE(first["decorationsShown"].get<int>(), 1);

    const auto second = Play(10.0f, false);
    EXPECT_EQ(second["decorationsBought"], first["decorationsBought"]);
    EXPECT_EQ(second["decorationsShown"], first["decorationsShown"]);
}

}  // namespace
