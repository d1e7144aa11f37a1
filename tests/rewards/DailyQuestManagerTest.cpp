/*
 * Covers the life of a daily quest: picked from a pool, measured against a daily counter, claimed,
 * and dropped the day after. The manager selects from the pool, the limit and the claim records in
 * the save file as it is built, so a test writes its records first. A claim goes through the
 * manager, which pays the score, raises the claim event and stores the date. Reloading with new
 * quest objects shows what survives in the file, and the set clock decides which day is today.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Score.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"
#include "presentation/PlayerStats.h"
#include "rewards/quests/DailyQuestKinds.h"
#include "rewards/quests/DailyQuestManager.h"
#include "rewards/quests/DailyQuestPool.h"
#include "tests/core/CoreFixture.h"
#include "tests/platform/StorageFixtures.h"

namespace {

const engine::DateTime kNoon(2026, 6, 10, 12, 0, 0, engine::DateTimeKind::Utc);

// Type and goal make up the claim key, as in FOOD_SERVE50Claimed, while the reward is not part of
// it. Two quests of equal type and goal therefore share one claim record.
std::shared_ptr<DailyQuestBase> Quest(DailyQuestType type, int goal, int reward = 100) {
    std::shared_ptr<DailyQuestBase> quest = MakeDailyQuest(type);
    quest->goalCount = goal;
    quest->reward = reward;
    quest->explanation = EnumName(type) + " " + std::to_string(goal);
    return quest;
}

class DailyQuestManagerTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Clock::Set(kNoon);
        DailyQuestManager::onDailyQuestClaimed.Clear();
        claimedHandle = DailyQuestManager::onDailyQuestClaimed.Subscribe([this] { ++claims; });
    }

    // The event is static and the listener holds `this`, so it has to be removed before the
    // fixture is destroyed.
    void TearDown() override {
        DailyQuestManager::onDailyQuestClaimed.Clear();
        CoreTest::TearDown();
    }

    // Six quests of distinct claim keys.
    static std::vector<std::shared_ptr<DailyQuestBase>> SixQuests() {
        // FOOD_SERVE comes twice, but the goals 10 and 50 keep the keys apart. The selection test
        // needs that to map a listed quest back to a single pool index.
        return {Quest(DailyQuestType::FOOD_SERVE, 10),   Quest(DailyQuestType::TABLE_UNLOCK, 2),
                Quest(DailyQuestType::SPEND_MONEY, 300), Quest(DailyQuestType::BUY_WAITER, 1),
                Quest(DailyQuestType::UPGRADE_APPLY, 1), Quest(DailyQuestType::FOOD_SERVE, 50)};
    }

    // A manager of this scene, as the scene would set it before it wakes.
    DailyQuestManager* Manager(std::vector<std::shared_ptr<DailyQuestBase>> pool, int limit = 4) {
        // The selection is ready when this returns: tests read selectedDailyQuests without
        // stepping a frame. The pool and the limit must therefore be set inside the scope.
        engine::Engine::BuildScope scope;
        auto* manager = engine::GameObject::Create("Managers")->AddComponent<DailyQuestManager>();
        manager->dailyQuestPool = std::move(pool);
        manager->dailyQuestLimitCount = limit;
        return manager;
    }

    // Writes a claim record holding the local date `days` away from today.
    static void ClaimedOn(const DailyQuestBase& quest, int days) {
        // Adds to the record already stored, so that a quest can carry several dates, such as
        // yesterday and today. Saving a new record would lose the earlier one.
        DailyQuestSaveData record =
            engine::SaveFile().Load(quest.GetClaimSaveKey(), DailyQuestSaveData{});
        record.claimedDates.push_back(engine::Clock::Now().Date().AddDays(days));
        engine::SaveFile().Save(quest.GetClaimSaveKey(), record);
    }

    // The next scene load, the same save file: a new engine, a new manager.
    DailyQuestManager* Reload(std::vector<std::shared_ptr<DailyQuestBase>> pool) {
        Restart();
        return Manager(std::move(pool));
    }

    int claims = 0;
    engine::EventHandle claimedHandle;
};

// One set of past claims and the list expected from it. The three claimed lists hold pool indices,
// and an index may stand in more than one of them.
struct SelectionCase {
    const char* name;
    std::vector<int> claimedYesterday, claimedToday, claimedTomorrow;
    int limit;
    std::vector<int> listed;         // pool indices, in order
    std::vector<int> listedClaimed;  // of them, those marked claimed
};

void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.name;
}

class DailyQuestSelectionTest : public DailyQuestManagerTest,
                                public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(DailyQuestSelectionTest, TakesTheFirstUnclaimedQuestsOfThePool) {
    const SelectionCase& c = GetParam();
    const auto pool = SixQuests();
    for (int i : c.claimedYesterday) ClaimedOn(*pool[i], -1);
    for (int i : c.claimedToday) ClaimedOn(*pool[i], 0);
    for (int i : c.claimedTomorrow) ClaimedOn(*pool[i], 1);
    DailyQuestManager* manager = Manager(pool, c.limit);

    std::vector<int> listed, claimed;
    // Matched by claim key and not by address, because the manager lists copies: the mark for a
    // claim today is set on the listed quest while the pool's asset stays unmarked.
    for (const auto& quest : manager->selectedDailyQuests) {
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (pool[i]->GetClaimSaveKey() == quest->GetClaimSaveKey())
                listed.push_back(static_cast<int>(i));
        if (quest->claimedToday) claimed.push_back(listed.back());
        EXPECT_NE(quest.get(), nullptr);
    }
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(claimed, c.listedClaimed);
    for (const auto& asset : pool) EXPECT_FALSE(asset->claimedToday) << "assets stay unmarked";
}

// A claim dated other than today removes a quest, even if the date lies ahead or a claim for today
// stands beside it. A quest claimed just today stays and uses up a place. In
// ClaimedTodayTakesItsPlace, 0 is dropped, 1 is listed as claimed and 2 fills the second of two
// places. A limit of 0 still lists one quest, and a pool with too few left gives a shorter list.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyQuestSelectionTest,
    ::testing::Values(SelectionCase{"NothingClaimed", {}, {}, {}, 4, {0, 1, 2, 3}, {}},
                      SelectionCase{"TwoClaimedYesterday", {0, 1}, {}, {}, 4, {2, 3, 4, 5}, {}},
                      SelectionCase{"ClaimedTodayStaysListed", {}, {1}, {}, 4, {0, 1, 2, 3}, {1}},
                      SelectionCase{"ClaimedTodayTakesItsPlace", {0}, {1}, {}, 2, {1, 2}, {1}},
                      SelectionCase{"FewerThanTheLimitLeft", {0, 1, 2, 3}, {}, {}, 4, {4, 5}, {}},
                      SelectionCase{"PoolExhausted", {0, 1, 2, 3, 4, 5}, {}, {}, 4, {}, {}},
                      SelectionCase{"LimitZeroStillGivesOne", {}, {}, {}, 0, {0}, {}},
                      SelectionCase{
                          "ClaimedOnALaterDayAfterTheClockWentBack", {}, {}, {0}, 2, {1, 2}, {}},
                      SelectionCase{"ClaimedTodayAndEarlierIsGone", {0}, {0}, {}, 1, {1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyQuestManagerTest, AClaimPaysOnceAndIsRememberedForTheDay) {
    DailyQuestManager* manager = Manager({Quest(DailyQuestType::FOOD_SERVE, 50, 250)});
    DailyQuestBase* quest = manager->selectedDailyQuests.at(0).get();
    EXPECT_EQ(quest->GetClaimSaveKey(), "FOOD_SERVE50Claimed");
    const int before = Score::I()->score;

    // The second call finds the quest already claimed: it pays nothing, raises no event and adds
    // no date, hence 250 and not 500.
    manager->ClaimReward(quest);
    manager->ClaimReward(quest);
    EXPECT_EQ(Score::I()->score, before + 250);
    EXPECT_EQ(Score::I()->lifetimeScore, 250);
    EXPECT_EQ(claims, 1);
    EXPECT_TRUE(quest->claimedToday);
    const auto record = quest->Load();
    ASSERT_TRUE(record.has_value());
    ASSERT_EQ(record->claimedDates.size(), 1u);
    EXPECT_EQ(record->claimedDates[0], engine::Clock::Now().Date());

    // A restart the same day lists it claimed and pays nothing more.
    manager = Reload({Quest(DailyQuestType::FOOD_SERVE, 50, 250)});
    ASSERT_EQ(manager->selectedDailyQuests.size(), 1u);
    quest = manager->selectedDailyQuests[0].get();
    EXPECT_TRUE(quest->claimedToday);
    const int after = Score::I()->score;
    manager->ClaimReward(quest);
    EXPECT_EQ(Score::I()->score, after);
    EXPECT_EQ(claims, 1);

    // A day later the stored claim lies in the past, so the pool's one quest is passed over and
    // the list is empty.
    engine::Clock::Advance(engine::TimeSpan::FromDays(1));
    EXPECT_TRUE(Reload({Quest(DailyQuestType::FOOD_SERVE, 50, 250)})->selectedDailyQuests.empty());
}

TEST_F(DailyQuestManagerTest, TwoQuestsOfOneKeyAreClaimedApartTodayAndGoTogether) {
    // Builds new objects on each call, so that after a reload a claimed mark can come from the
    // save file alone.
    auto pool = [] {
        return std::vector<std::shared_ptr<DailyQuestBase>>{
            Quest(DailyQuestType::FOOD_SERVE, 50, 100), Quest(DailyQuestType::FOOD_SERVE, 50, 300),
            Quest(DailyQuestType::BUY_WAITER, 1)};
    };
    DailyQuestManager* manager = Manager(pool());
    // The mark belongs to the listed object and is not shared through the key within a scene, so
    // the second quest still pays: 100 + 300 = 400.
    manager->ClaimReward(manager->selectedDailyQuests[0].get());
    EXPECT_FALSE(manager->selectedDailyQuests[1]->claimedToday) << "in this scene still open";
    manager->ClaimReward(manager->selectedDailyQuests[1].get());
    EXPECT_EQ(Score::I()->lifetimeScore, 400);
    EXPECT_EQ(claims, 2);

    // Now both quests read the one shared record, so both are marked today and both are gone
    // tomorrow, leaving the waiter quest.
    manager = Reload(pool());
    ASSERT_EQ(manager->selectedDailyQuests.size(), 3u);
    EXPECT_TRUE(manager->selectedDailyQuests[0]->claimedToday);
    EXPECT_TRUE(manager->selectedDailyQuests[1]->claimedToday);
    EXPECT_EQ(manager->ClaimedTodayCount(), 2);

    engine::Clock::Advance(engine::TimeSpan::FromDays(1));
    manager = Reload(pool());
    ASSERT_EQ(manager->selectedDailyQuests.size(), 1u);
    EXPECT_EQ(manager->selectedDailyQuests[0]->type(), DailyQuestType::BUY_WAITER);
}

// At noon UTC both zones of each case are on the same calendar day.
TEST_F(DailyQuestManagerTest, AClaimKeepsItsDayWhenTheDeviceZoneMoves) {
    // Zone strings follow POSIX, where a positive number means west: AAA-1 is one hour ahead of
    // UTC, BBB5 five behind, CCC-9 nine ahead. Midnight of 10 June at +01:00 is 23:00 UTC on 9
    // June, so converting the stored time to a zone further west would make the claim look a day
    // old. The date has to be taken as written.
    const struct {
        const char* name;
        const char* claimZone;
        const char* laterZone;
        const char* stored;
    } cases[] = {
        {"WestByAnHour", "AAA-1", "UTC0", "2026-06-10T00:00:00.0000000+01:00"},
        {"WestAcrossTheOcean", "AAA-1", "BBB5", "2026-06-10T00:00:00.0000000+01:00"},
        {"East", "BBB5", "CCC-9", "2026-06-10T00:00:00.0000000-05:00"},
        {"SameZone", "AAA-1", "AAA-1", "2026-06-10T00:00:00.0000000+01:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one claim key, so the record of the case before has to go first.
        engine::SaveFile().DeleteFile();
        const auto quest = Quest(DailyQuestType::FOOD_SERVE, 10);
        {
            engine::testing::ScopedTimeZone zone(c.claimZone);
            quest->SaveClaimed();
        }
        EXPECT_EQ(engine::SaveFile().Load<nlohmann::json>(quest->GetClaimSaveKey()),
                  (nlohmann::json{{"claimedDates", {c.stored}}}))
            << "the stored form stays what older saves hold";
        engine::testing::ScopedTimeZone zone(c.laterZone);
        EXPECT_TRUE(quest->LoadClaimedToday());
        EXPECT_FALSE(quest->IsClaimedInPast());
        DailyQuestManager* manager = Reload({Quest(DailyQuestType::FOOD_SERVE, 10)});
        ASSERT_EQ(manager->selectedDailyQuests.size(), 1u);
        EXPECT_TRUE(manager->selectedDailyQuests[0]->claimedToday);
    }
}

TEST_F(DailyQuestManagerTest, ADamagedClaimRecordReadsAsNone) {
    const auto quest = Quest(DailyQuestType::TABLE_UNLOCK, 3);
    // A plain string stands where a record object is expected. It counts as no claim, so the quest
    // is listed and can be claimed, and the claim puts a valid record in its place.
    engine::SaveFile().Save(quest->GetClaimSaveKey(), std::string("claimed"));
    DailyQuestManager* manager = Manager({quest});
    ASSERT_EQ(manager->selectedDailyQuests.size(), 1u);
    manager->ClaimReward(manager->selectedDailyQuests[0].get());
    EXPECT_EQ(claims, 1);
    EXPECT_TRUE(manager->selectedDailyQuests[0]->LoadClaimedToday());
}

struct ProgressCase {
    const char* name;
    int count, goal;
    const char* text;
    double ratio;
    bool completed;
};

void PrintTo(const ProgressCase& c, std::ostream* os) {
    *os << c.name;
}

class DailyQuestProgressTest : public DailyQuestManagerTest,
                               public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(DailyQuestProgressTest, ReadsTodaysCounter) {
    const ProgressCase& c = GetParam();
    PlayerStats::I()->dailyFoodServeCount = c.count;
    const auto quest = Quest(DailyQuestType::FOOD_SERVE, c.goal);
    EXPECT_EQ(quest->GetProgressText(), c.text);
    EXPECT_DOUBLE_EQ(quest->GetProgressRatio(), c.ratio);
    EXPECT_EQ(quest->IsCompleted(), c.completed);
}

// The ratio is not capped, so 12 of 10 gives 1.2. A goal of zero or less gives 1.0 and counts as
// completed, where plain division would yield NaN for 0/0 and zero for 0/-2.
INSTANTIATE_TEST_SUITE_P(Counts, DailyQuestProgressTest,
                         ::testing::Values(ProgressCase{"Started", 3, 10, "3/10", 0.3, false},
                                           ProgressCase{"Reached", 10, 10, "10/10", 1.0, true},
                                           ProgressCase{"Passed", 12, 10, "12/10", 1.2, true},
                                           ProgressCase{"GoalZero", 0, 0, "0/0", 1.0, true},
                                           ProgressCase{"GoalNegative", 0, -2, "0/-2", 1.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyQuestManagerTest, EachKindReadsItsOwnDailyCounter) {
    PlayerStats* stats = PlayerStats::I();
    const struct {
        DailyQuestType type;
        int PlayerStats::*counter;
    } kinds[] = {
        {DailyQuestType::FOOD_SERVE, &PlayerStats::dailyFoodServeCount},
        {DailyQuestType::TABLE_UNLOCK, &PlayerStats::dailyTableCount},
        {DailyQuestType::PLATFORM_UNLOCK, &PlayerStats::dailyPlatformCount},
        {DailyQuestType::DECORATION_APPLY, &PlayerStats::dailyDecorationCount},
        {DailyQuestType::UPGRADE_APPLY, &PlayerStats::dailyUpgradeCount},
        {DailyQuestType::SPEND_MONEY, &PlayerStats::dailyMoneySpend},
        {DailyQuestType::BUY_WAITER, &PlayerStats::dailyWaiterCount},
    };
    // The counters get the values 1 to 7, so a kind that reads another's counter is caught:
    // SPEND_MONEY stands sixth and must return 6.
    int value = 1;
    for (const auto& kind : kinds) stats->*kind.counter = value++;
    value = 1;
    for (const auto& kind : kinds) {
        const auto quest = Quest(kind.type, 100);
        EXPECT_EQ(quest->type(), kind.type);
        EXPECT_EQ(quest->GetCurrentCount(), value++) << EnumName(kind.type);
        EXPECT_EQ(quest->Clone()->type(), kind.type);
    }
}

TEST_F(DailyQuestManagerTest, ThePoolAssetKeepsItsOrderAndLeavesOutBadQuests) {
    // The unknown type and the goal that is not a number are skipped without ending the read: the
    // waiter quest behind them becomes index 1.
    const nlohmann::json document = nlohmann::json::parse(R"({"quests": [
        {"type": "SPEND_MONEY", "explanation": "Spend", "goalCount": 300, "reward": 50},
        {"type": "FLY", "goalCount": 1},
        {"type": "FOOD_SERVE", "goalCount": "ten"},
        {"type": "BUY_WAITER", "explanation": "Hire", "goalCount": 1, "reward": 70}]})");
    DailyQuestPool pool;
    from_json(document, pool);
    ASSERT_EQ(pool.quests.size(), 2u);
    EXPECT_EQ(pool.quests[0]->type(), DailyQuestType::SPEND_MONEY);
    EXPECT_EQ(pool.quests[0]->explanation, "Spend");
    EXPECT_EQ(pool.quests[0]->goalCount, 300);
    EXPECT_EQ(pool.quests[1]->type(), DailyQuestType::BUY_WAITER);
    EXPECT_EQ(pool.quests[1]->reward, 70);
}

TEST_F(DailyQuestManagerTest, TheShippedPoolOpensWithServingTablesAndSpending) {
    ScriptableBase::SetAssetsFolder(RESTAURANT_SOURCE_ASSETS_DIR);
    const auto pool = ScriptableBase::Load<DailyQuestPool>()->quests;
    // The loop below indexes the first four quests, so a pool that is too short has to end the
    // test here.
    ASSERT_GE(pool.size(), 6u);
    std::vector<DailyQuestType> first;
    for (std::size_t i = 0; i < 4; ++i) first.push_back(pool[i]->type());
    for (DailyQuestType type :
         {DailyQuestType::FOOD_SERVE, DailyQuestType::TABLE_UNLOCK, DailyQuestType::SPEND_MONEY})
        EXPECT_NE(std::find(first.begin(), first.end(), type), first.end()) << EnumName(type);
    for (const auto& quest : pool) {
        // A goal of zero or less would count as completed before any play.
        EXPECT_GT(quest->goalCount, 0);
        EXPECT_GT(quest->reward, 0);
        EXPECT_FALSE(quest->explanation.empty());
    }
}

}  // namespace
