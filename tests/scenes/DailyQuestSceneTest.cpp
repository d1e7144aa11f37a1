/*
 * Plays daily quests and the hired bonus waiter in the full level, using the panel's buttons, the
 * autopilot and an ad result as input. Start launches the level and fetches the managers; calling
 * it again acts as a restart on the same saved data. Progress comes from the counters in
 * PlayerStats, the badge and the claim buttons follow from it, and the summary fields confirm the
 * outcome.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/BonusWaiterRewardedPopupButton.h"
#include "app/GameSummary.h"
#include "app/QuestAutopilot.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/purchase/RewardedPopUp.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/PlayerStats.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BonusWaiter.h"
#include "rewards/quests/DailyQuestHolderUI.h"
#include "rewards/quests/DailyQuestManager.h"
#include "rewards/quests/DailyQuestUIManager.h"
#include "scenes/GameRunFixture.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The single-level game with the tutorial skipped, started again on the same
// data folder by each Start.
class DailyQuestSceneTest : public test::GameRunFixture {
protected:
    void Start() {
        Quit();
        Tutorial::skipTutorial = true;
        Launch().StepSeconds(6.0f, kFrame);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex, 2);
        // Fetched on each Start, as the objects of the previous run are gone after Quit.
        panel = engine::FindObjectOfType<DailyQuestUIManager>();
        quests = engine::FindObjectOfType<DailyQuestManager>();
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(quests, nullptr);
        ASSERT_FALSE(quests->selectedDailyQuests.empty());
    }

    // Needs the whole chain of parents to be active, so a claim button inside a closed panel does
    // not count as shown. An empty reference gives false.
    static bool Shown(const engine::Ref<engine::GameObject>& object) {
        return object && object->ActiveInHierarchy();
    }

    DailyQuestHolderUI* Row(std::size_t i) const {
        return panel->dailyQuestHolders.at(i)->GetComponent<DailyQuestHolderUI>();
    }

    static nlohmann::ordered_json Summary() {
        nlohmann::ordered_json summary;
        app::AddGameSummaryFields(summary);
        return summary;
    }

    DailyQuestUIManager* panel = nullptr;
    DailyQuestManager* quests = nullptr;
};

TEST_F(DailyQuestSceneTest, ServingCompletesTheServingQuestWhichPaysOnceAndStaysClaimed) {
    Start();
    // Refers to a quest of the first run, so it must not be used after the second Start below.
    const DailyQuestBase& serving = *quests->selectedDailyQuests[0];
    ASSERT_EQ(serving.type(), DailyQuestType::FOOD_SERVE);
    EXPECT_FALSE(Shown(panel->dailyQuestButtonBadge));
    for (int i = 0; i < serving.goalCount; ++i)
        v2::Player::onPlayerServedFood.Invoke(PlatformType::Burger);
    EXPECT_EQ(PlayerStats::I()->dailyFoodServeCount, serving.goalCount);
    // The badge is not expected at once after the last serving; the check waits a little over two
    // seconds for it.
    engine->StepSeconds(2.1f, kFrame);
    EXPECT_TRUE(Shown(panel->dailyQuestButtonBadge));

    ASSERT_TRUE(panel->dailyQuestButton->Click());
    EXPECT_TRUE(Shown(panel->dailyQuestPanel));
    ASSERT_TRUE(Shown(Row(0)->claimButton));
    const int before = Score::I()->score;
    ASSERT_TRUE(Row(0)->claimButton->GetComponent<engine::Button>()->Click());
    // The reward is in the score right after the click, while the row takes up to 1.5 seconds more
    // to disappear.
    EXPECT_EQ(Score::I()->score, before + serving.reward);
    EXPECT_FALSE(Shown(panel->dailyQuestButtonBadge));
    EXPECT_EQ(Summary()["dailyQuestsClaimed"], 1);
    engine->StepSeconds(1.5f, kFrame);
    EXPECT_FALSE(Row(0)->gameObject->ActiveSelf());
    ASSERT_TRUE(panel->closeButton->Click());
    EXPECT_FALSE(panel->IsOpen());
    // Taken before the restart, to compare with the score after another claim is tried.
    const int wallet = Score::I()->score;

    Start();
    EXPECT_TRUE(quests->selectedDailyQuests[0]->claimedToday) << "a restart the same day";
    EXPECT_EQ(Summary()["dailyQuestsClaimed"], 1);
    EXPECT_FALSE(Shown(panel->dailyQuestButtonBadge));
    // Calls the manager directly, past the hidden button, to show that the manager itself refuses
    // a second payment.
    quests->ClaimReward(quests->selectedDailyQuests[0].get());
    EXPECT_EQ(Score::I()->score, wallet) << "paid once";
}

TEST_F(DailyQuestSceneTest, TheAutopilotClaimsEachShownQuestAndClosesThePanel) {
    Start();
    // Far past the goals of the serving and the spending quest, set directly so that no play is
    // needed.
    PlayerStats::I()->dailyFoodServeCount = 1000;
    PlayerStats::I()->dailyMoneySpend = 100000;
    engine->StepSeconds(2.1f, kFrame);
    ASSERT_TRUE(Shown(panel->dailyQuestButtonBadge));
    // Three taps with a frame after each are enough to open the panel, claim both finished quests
    // and close it again.
    for (int i = 0; i < 3; ++i) {
        app::TapDailyQuests();
        engine->Step(kFrame);
    }
    EXPECT_EQ(quests->ClaimedTodayCount(), 2) << "the serving and the spending quest";
    EXPECT_FALSE(panel->IsOpen());
    app::TapDailyQuests();
    EXPECT_FALSE(panel->IsOpen()) << "no badge, no opening";
}

TEST_F(DailyQuestSceneTest, TheBurgerBonusWaiterStandsForHireAndCountsOnlyWhileHired) {
    Start();
    BonusWaiter* waiter = engine::FindObjectOfType<BonusWaiter>();
    ASSERT_NE(waiter, nullptr);
    EXPECT_FALSE(waiter->activated);
    ASSERT_TRUE(waiter->popupText);
    EXPECT_EQ(waiter->popupText->text, "Hire Me for 2min");
    ASSERT_TRUE(waiter->popupRewardedButton);
    EXPECT_EQ(waiter->popupRewardedButton->bonusWaiter.Get(), waiter);
    const auto* popup = waiter->rewardedPopup->GetComponent<RewardedPopUp>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isCustomText);
    // The count before the hire serves as the base, so the test does not depend on how many
    // waiters the level already has.
    const int waiters = Summary()["waiters"];

    // Hands over a finished ad directly, which is the event that hires the waiter.
    waiter->popupRewardedButton->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_TRUE(waiter->activated);
    const auto summary = Summary();
    EXPECT_EQ(summary["waiters"], waiters + 1);
    EXPECT_EQ(summary["bonusWaiterHires"], 1);
    engine->StepSeconds(4.5f, kFrame);
    // 120 - 4.5 = 115.5 seconds remain, and the half second is dropped: 1 minute and 55 seconds.
    EXPECT_EQ(waiter->popupText->text, "01:55m") << "115.5 s left";
}

}  // namespace
