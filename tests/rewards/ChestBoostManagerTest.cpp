/*
 * Follows a chest from the player's touch to the payout. The pickup event makes the manager choose
 * an amount by lifetime score and open the panel. A click on the panel's button closes it and
 * starts the icon burst, which pays the wallet some time later. The config and the lifetime score
 * have to be in place before the pickup, since the offer is settled at that moment. Other tests
 * watch the reports, the saved first-boost flag and the style filter on activation.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "BoostFixture.h"
#include "rewards/MoneyBurst.h"

namespace {

using boost_test::BoostTest;
using boost_test::kFrame;

class ChestBoostManagerTest : public BoostTest {
protected:
    void SetUp() override {
        BoostTest::SetUp();
        MakeHub();
        MakeChest();
        Frames(1);
    }

    // The player touched a chest: the panel opens with the amount.
    void PickUp(engine::GameObject* object = nullptr) {
        if (!object) object = engine::GameObject::Create("Chest");
        ChestBoostManager::onChestPickUpByPlayer.Invoke(object, nullptr);
    }

    // The rfind from position 0 tests for the prefix. An icon whose destruction is requested can
    // still hang under the canvas, so it is left out of the count.
    int Icons() const {
        int n = 0;
        for (engine::Transform* child : chest->moneySpawnCanvas->transform->Children()) {
            const engine::GameObject* icon = child->gameObject;
            n += icon->name.rfind("MoneyIcon", 0) == 0 && !icon->IsDestroyRequested() ? 1 : 0;
        }
        return n;
    }
};

struct EarningsCase {
    const char* name;
    std::optional<std::string> earnings;  // the "earnings" list; no "AdConfig" when unset
    int lifetime;
    int offered;
};

void PrintTo(const EarningsCase& c, std::ostream* os) {
    *os << c.name;
}

class ChestBoostManagerEarningsTest : public ChestBoostManagerTest,
                                      public ::testing::WithParamInterface<EarningsCase> {};

TEST_P(ChestBoostManagerEarningsTest, ThePanelOffersTheFirstMatchingRange) {
    const EarningsCase& c = GetParam();
    // An unset list installs no config at all, which is a different path from an empty list; both
    // end at the default of 100.
    if (c.earnings)
        UseAdConfig(R"({"value":{"collectibleBoosters":{"earnings":)" + *c.earnings + "}}}");
    wallet->lifetimeScore = c.lifetime;
    PickUp();
    EXPECT_EQ(chest->chestBoostEarnings, c.offered);
    EXPECT_EQ(hub->explanationMid->text, "Earn $" + std::to_string(c.offered));
    EXPECT_TRUE(PanelOpen());
}

// Min is inclusive, max is exclusive, and list order settles overlaps: 700 fits the first two
// ranges and gets 150, 1000 fits the last two and gets 900, 5000 fits none and gets 100.
constexpr const char* kRanges =
    R"([{"min":0,"max":1000,"cost":150},{"min":500,"max":5000,"cost":900},{"min":1000,"max":5000,"cost":600}])";

INSTANTIATE_TEST_SUITE_P(
    Ranges, ChestBoostManagerEarningsTest,
    ::testing::Values(EarningsCase{"MinIsIn", kRanges, 0, 150},
                      EarningsCase{"MaxIsOut", kRanges, 1000, 900},
                      EarningsCase{"OverlapFirstWins", kRanges, 700, 150},
                      EarningsCase{"NoMatchGivesTheDefault", kRanges, 5000, 100},
                      EarningsCase{"NoRangesGiveTheDefault", "[]", 10, 100},
                      EarningsCase{"NoAdConfigGivesTheDefault", std::nullopt, 10, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChestBoostManagerTest, TheBurstPaysOnlyAfterTheLastIconAndHalfASecond) {
    UseAdConfig(
        R"({"value":{"collectibleBoosters":{"earnings":[{"min":0,"max":100000,"cost":250}]}}})");
    PickUp();
    const int before = wallet->lifetimeScore;
    hub->firstCollectButtonMid->Click();
    // The panel closing does not stop the burst.
    EXPECT_FALSE(PanelOpen());
    int frames = 0;
    // The half second counts from the last icon, so the test steps until that one is out. The cap
    // of 100 frames turns a stalled burst into a failed assertion instead of an endless loop.
    while (Icons() < MoneyBurst::IconCount && frames < 100) {
        Frames(1);
        ++frames;
    }
    ASSERT_EQ(Icons(), MoneyBurst::IconCount);
    // Brackets the delay: 0.45 s after the last icon nothing is paid, at 0.55 s the 250 is there.
    Step(0.45f);
    EXPECT_EQ(wallet->lifetimeScore, before);
    Step(0.1f);
    EXPECT_EQ(wallet->lifetimeScore, before + 250);
    Step(1.5f);
    EXPECT_EQ(wallet->score, 250);
    EXPECT_EQ(Icons(), 0);
}

TEST_F(ChestBoostManagerTest, TwoPickupsBeforeACollectionPayTheLastAmount) {
    UseAdConfig(
        R"({"value":{"collectibleBoosters":{"earnings":[{"min":0,"max":10,"cost":50},{"min":10,"max":100,"cost":70}]}}})");
    PickUp();
    // The player leaves without collecting, so the first offer of 50 must not be added: 20 + 70
    // gives 90, whereas paying both would give 140.
    BoostManager::onPlayerExitBoost.Invoke(nullptr);
    wallet->lifetimeScore = 20;
    PickUp();
    EXPECT_EQ(hub->explanationMid->text, "Earn $70");
    hub->firstCollectButtonMid->Click();
    Step(1.0f);
    EXPECT_EQ(wallet->lifetimeScore, 90);
}

TEST_F(ChestBoostManagerTest, TrackingNamesTheFirstChestAndTheLaterOnes) {
    PickUp();
    EXPECT_TRUE(WasTracked("chest_booster_collectible_panel_opened"));
    hub->firstCollectButtonMid->Click();
    EXPECT_TRUE(WasTracked("chest_boost_first_time_activated"));
    EXPECT_FALSE(WasTracked("chest_booster_collectible_collected"));
    EXPECT_TRUE(SaveManager::I()->LoadFirstBoost(BoostStyle::Chest));
    EXPECT_FALSE(BoostManager::IsAnyBoostActive());

    // Without this, the first-time report of the click above would still be found and the last
    // check would fail.
    Tarvelon::ClearReports();
    PickUp();
    hub->rewardedButtonScript->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_TRUE(WasTracked("chest_booster_collectible_collected"));
    EXPECT_FALSE(WasTracked("chest_boost_first_time_activated"));
}

TEST_F(ChestBoostManagerTest, OtherStylesAreIgnored) {
    int activations = 0;
    ChestBoostManager::onChestBoostActivated.Subscribe([&] { ++activations; });
    BoostManager::onBoostActivated.Invoke(BoostSettings::WithStyle(BoostStyle::Magnet));
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(SaveManager::I()->LoadFirstBoost(BoostStyle::Chest));
    BoostManager::onBoostActivated.Invoke(BoostSettings::WithStyle(BoostStyle::Chest));
    EXPECT_EQ(activations, 1);
}

}  // namespace
