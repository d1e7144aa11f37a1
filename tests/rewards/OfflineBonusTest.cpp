/*
 * Checks what a player is paid for time spent away, from the gap between the last quit time and a
 * fixed clock to the panel, its texts and the wallet. A test sets the quit time and any remote
 * values first, then builds the component with its panel by hand, and the next frame makes the
 * component do its check. The assertions read public fields through raw pointers kept by the
 * fixture.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "BoostFixture.h"
#include "ads/AdManager.h"
#include "ads/OfflineEarningRewardedButton.h"
#include "core/SaveManager.h"
#include "platform/Clock.h"
#include "rewards/OfflineBonus.h"
#include "sdk/RemoteConfig.h"

namespace {

constexpr int kMaxMoney = std::numeric_limits<int>::max();

class OfflineBonusTest : public boost_test::BoostTest {
protected:
    // Sets a known clock, since AwayFor counts back from it, and marks the ad layer ready so the
    // check can go through on the first frame. Tests about waiting clear the flag before they
    // build.
    void SetUp() override {
        BoostTest::SetUp();
        engine::Clock::Set(engine::DateTime(2026, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
        AdManager::I()->isQuilloAdsInitialized = true;
    }

    // Away `minutes` (and a few seconds, which do not count).
    static void AwayFor(double minutes) {
        // The five seconds lengthen the gap: 5 minutes becomes 5 min 5 s, still 5 whole minutes. A
        // negative argument puts the quit time in the future, so -30 lands 29 min 55 s ahead of
        // the clock.
        SaveManager::I()->lastQuitTime = engine::Clock::Now().AddMinutes(-minutes).AddSeconds(-5);
    }

    // The panel's component; it checks when the next frame starts it.
    OfflineBonus* MakeOfflineBonus(int perMinute = 10, int minLimit = 5, int maxLimit = 60) {
        // The fields are filled after AddComponent, so no frame may run before this method
        // returns. Callers can still change a field, such as the multiplier, until their first
        // Frames.
        engine::Engine::BuildScope scope;
        engine::GameObject* canvas = engine::GameObject::Create("HUD");
        canvas->AddComponent<engine::Canvas>();
        offline = engine::GameObject::Create("OfflineBonus", canvas->transform)
                      ->AddComponent<OfflineBonus>();
        offline->earningPerMinute = perMinute;
        offline->offlineMinutesMinLimit = minLimit;
        offline->offlineMinutesMaxLimit = maxLimit;
        engine::GameObject* panel = engine::GameObject::Create("Panel", offline->transform);
        engine::EnsureRectTransform(panel);
        offline->offlineBonusPanel = panel;
        offline->earningsText = Text("Earnings", panel->transform);
        offline->adEarningsText = Text("AdEarnings", panel->transform);
        offline->adMultiplierText = Text("Multiplier", panel->transform);
        offline->glowImage =
            engine::EnsureRectTransform(engine::GameObject::Create("Glow", panel->transform));
        engine::Button* noThanks = Button("NoThanks", panel->transform);
        noThanks->gameObject->SetActive(false);
        offline->noThanksButton = noThanks;
        engine::Button* withAd = Button("CollectWithAd", panel->transform);
        adButton = withAd->gameObject->AddComponent<OfflineEarningRewardedButton>();
        adButton->offlineBonus = offline;
        panel->SetActive(false);
        return offline;
    }

    bool PanelShown() const { return offline->offlineBonusPanel->ActiveSelf(); }

    // Null until MakeOfflineBonus runs, and overwritten by each further call. Nothing here deletes
    // them; the objects belong to the engine's scene.
    OfflineBonus* offline = nullptr;
    OfflineEarningRewardedButton* adButton = nullptr;
};

struct MinutesCase {
    const char* name;
    int perMinute, minLimit, maxLimit;
    double minutesAway;
    bool panel;
    int amount;
};

class OfflineBonusMinutesTest : public OfflineBonusTest,
                                public ::testing::WithParamInterface<MinutesCase> {};

TEST_P(OfflineBonusMinutesTest, PaysPerWholeMinuteBetweenTheLimits) {
    const MinutesCase& c = GetParam();
    AwayFor(c.minutesAway);
    MakeOfflineBonus(c.perMinute, c.minLimit, c.maxLimit);
    Frames(1);
    EXPECT_EQ(PanelShown(), c.panel);
    if (!c.panel) return;
    EXPECT_EQ(offline->totalOfflineEarned, c.amount);
    EXPECT_EQ(offline->earningsText->text, "+" + std::to_string(c.amount));
}

// The two limits act differently: 4 minutes under a minimum of 5 shows no panel, while 600 minutes
// over a maximum of 60 is cut to 60 and pays 60 * 10 = 600. 2000000000 * 500 is far beyond an int,
// so the amount stops at kMaxMoney instead of wrapping, and a negative product stops at 0.
INSTANTIATE_TEST_SUITE_P(
    Minutes, OfflineBonusMinutesTest,
    ::testing::Values(MinutesCase{"BelowTheMinimum", 10, 5, 60, 4, false, 0},
                      MinutesCase{"AtTheMinimum", 10, 5, 60, 5, true, 50},
                      MinutesCase{"BetweenTheLimits", 10, 5, 60, 42, true, 420},
                      MinutesCase{"AboveTheMaximum", 10, 5, 60, 600, true, 600},
                      MinutesCase{"ClockTurnedBack", 10, 0, 60, -30, false, 0},
                      MinutesCase{"NegativeUnderANegativeMinimum", 10, -100, 60, -30, true, 0},
                      MinutesCase{"HugeRemoteValues", 2000000000, 1, 1000000, 500, true, kMaxMoney},
                      MinutesCase{"HugeNegativeRate", -2000000000, 1, 1000, 500, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfflineBonusTest, TheRemoteDocumentReplacesTheSceneLimits) {
    RemoteConfig::GetInstance().SetValue(
        OfflineBonus::RemoteDocument,
        R"({"value": {"earningPerMinute": 7, "offlineMinutesMaxLimit": 30, "offlineMinutesMinLimit": 2}})");
    // Three minutes is under the scene minimum of 5, so the panel opens only if the remote minimum
    // of 2 is in use. The remote rate then gives 3 * 7 = 21, where the scene rate would give 30.
    AwayFor(3);
    MakeOfflineBonus(10, 5, 60);
    Frames(1);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(offline->totalOfflineEarned, 21);
}

struct RoundingCase {
    const char* name;
    float multiplier;
    int plain;
    int ad;
};

class OfflineBonusRoundingTest : public OfflineBonusTest,
                                 public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(OfflineBonusRoundingTest, TheAdAmountRoundsHalvesToEven) {
    const RoundingCase& c = GetParam();
    AwayFor(c.plain);
    MakeOfflineBonus(1, 1, 1000)->adEarningMultiplier = c.multiplier;
    Frames(1);
    EXPECT_EQ(offline->GetAdEarningAmount(), c.ad);
    EXPECT_EQ(offline->adEarningsText->text, "+" + std::to_string(c.ad));
}

// 12.5 goes down to 12 and 17.5 up to 18, each to its even neighbour. Both cases are needed:
// rounding halves up would give 13 for the first, and dropping the fraction would give 17 for the
// second.
INSTANTIATE_TEST_SUITE_P(Rounding, OfflineBonusRoundingTest,
                         ::testing::Values(RoundingCase{"TwelveAndAHalf", 2.5f, 5, 12},
                                           RoundingCase{"SeventeenAndAHalf", 2.5f, 7, 18},
                                           RoundingCase{"Whole", 3.0f, 7, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MultiplierCase {
    const char* name;
    const char* adConfig;  // null: none received
    const char* shown;
};

class OfflineBonusMultiplierTest : public OfflineBonusTest,
                                   public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(OfflineBonusMultiplierTest, TheAdConfigurationGivesTheMultiplierWhenItHasOne) {
    const MultiplierCase& c = GetParam();
    if (c.adConfig) UseAdConfig(c.adConfig);
    AwayFor(10);
    // The scene multiplier is 2.5 in each case, so a shown x2.5 means the ad configuration was
    // passed over. A configured 0 counts as no value.
    MakeOfflineBonus(1, 1, 60)->adEarningMultiplier = 2.5f;
    Frames(1);
    EXPECT_EQ(offline->adMultiplierText->text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Multipliers, OfflineBonusMultiplierTest,
    ::testing::Values(
        MultiplierCase{"NoAdConfiguration", nullptr, "x2.5"},
        MultiplierCase{"WithoutTheBlock", R"({"value": {}})", "x2.5"},
        MultiplierCase{"Zero", R"({"value": {"offlineBonus": {"adMultiplier": 0}}})", "x2.5"},
        MultiplierCase{"Remote", R"({"value": {"offlineBonus": {"adMultiplier": 4}}})", "x4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OfflineBonusTest, WaitsForTheAdLayerLookingOnceASecond) {
    AdManager::I()->isQuilloAdsInitialized = false;
    AwayFor(10);
    MakeOfflineBonus();
    Step(5.0f);
    EXPECT_FALSE(PanelShown());
    AdManager::I()->isQuilloAdsInitialized = true;
    Step(1.1f);
    EXPECT_TRUE(PanelShown());
}

// Every save moves the quit time to now; the time away of the start is read
// before the check waits for the ad layer, so saves meanwhile cannot take it.
TEST_F(OfflineBonusTest, TheTimeAwayAtStartOutlastsSavesBeforeTheAdLayerIsReady) {
    struct Case {
        const char* name;
        bool autosave;
        bool pause;
    };
    for (const Case& c : {Case{"an autosave", true, false}, Case{"a pause", false, true},
                          Case{"an autosave, then a pause", true, true}}) {
        SCOPED_TRACE(c.name);
        AdManager::I()->isQuilloAdsInitialized = false;
        AwayFor(180);
        // The maximum of 240 lies above the 180 minutes, so the payment must be the full 180 * 10
        // = 1800. Had a save replaced the quit time, the minutes left would be under the minimum
        // of 5 and no panel would open.
        MakeOfflineBonus(10, 5, 240);
        Frames(1);
        const engine::DateTime quitTimeAtStart = SaveManager::I()->lastQuitTime;
        if (c.autosave) Step(61.0f);
        if (c.pause) {
            // Sent through the engine so that the save on pause happens too; the component's own
            // handler does not move the quit time.
            engine->SetApplicationPause(true);
            Frames(1);
            engine->SetApplicationPause(false);
            Frames(1);
        }
        ASSERT_NE(SaveManager::I()->lastQuitTime, quitTimeAtStart) << "no save moved the time";
        EXPECT_FALSE(PanelShown());
        AdManager::I()->isQuilloAdsInitialized = true;
        Step(1.1f);
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(offline->totalOfflineEarned, 1800);
        // Removes the whole canvas, and the frame after it lets the destruction finish, so the
        // next case starts without an old panel. The fixture's pointers must not be used until
        // MakeOfflineBonus sets them again.
        engine::Destroy(offline->transform->Parent()->gameObject);
        Frames(1);
    }
}

TEST_F(OfflineBonusTest, TheNoThanksButtonAndGlowFollowThePanel) {
    AwayFor(10);
    MakeOfflineBonus();
    Frames(1);
    const float startAngle = offline->glowImage->transform->LocalEulerAngles().z;
    Step(1.3f);
    EXPECT_FALSE(offline->noThanksButton->gameObject->ActiveSelf());
    // Together the steps bracket the delay: the button is still hidden after 1.3 s and visible by
    // 1.6 s.
    Step(0.3f);
    EXPECT_TRUE(offline->noThanksButton->gameObject->ActiveSelf());
    EXPECT_NE(offline->glowImage->transform->LocalEulerAngles().z, startAngle);
}

TEST_F(OfflineBonusTest, AResumeReplacesTheOpenPanelsAmounts) {
    AwayFor(10);
    MakeOfflineBonus();
    Frames(1);
    ASSERT_EQ(offline->totalOfflineEarned, 100);
    AwayFor(20);
    // Called on the component, because a pause through the engine would save and wipe out the 20
    // minutes. Pausing leaves the 100 alone; the return recalculates 20 * 10 = 200, which replaces
    // the old amount and is not added to it.
    offline->OnApplicationPause(true);
    Frames(1);
    EXPECT_EQ(offline->totalOfflineEarned, 100);
    offline->OnApplicationPause(false);
    Frames(1);
    EXPECT_EQ(offline->totalOfflineEarned, 200);
    EXPECT_EQ(offline->earningsText->text, "+200");
}

TEST_F(OfflineBonusTest, ThePlainCollectionPaysOnceIntoTheLifetimeOfflineBonus) {
    AwayFor(10);
    MakeOfflineBonus();
    Frames(1);
    offline->CollectOfflineEarning();
    EXPECT_FALSE(PanelShown());
    // The first collection uses up the payment, so a repeated tap and an ad that finishes late
    // must both add nothing.
    offline->CollectOfflineEarning();
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Finished);  // too late: paid
    Step(1.5f);
    EXPECT_EQ(wallet->lifetimeOfflineBonus, 100);
    EXPECT_EQ(wallet->lifetimeScore, 100);
}

TEST_F(OfflineBonusTest, AWatchedAdPaysTheLargerAmountAndASkippedOneNothing) {
    AwayFor(10);
    MakeOfflineBonus()->adEarningMultiplier = 3.0f;
    Frames(1);
    // Neither result may use up the payment, or the finished ad below would find nothing to pay.
    // The 300 is 100 * 3, in place of the plain 100 and not on top of it.
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Skipped);
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Failed);
    EXPECT_TRUE(PanelShown());
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_FALSE(PanelShown());
    Step(1.5f);
    EXPECT_EQ(wallet->lifetimeOfflineBonus, 300);
}

}  // namespace
