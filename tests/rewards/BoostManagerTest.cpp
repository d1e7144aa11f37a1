/*
 * Drives the hub through its static events and checks what comes out: which serves drop a boost
 * and of what style, when the panel opens and with which buttons, and which ad results collect.
 * The serve tests play a string of serves into onVipCustomerServed and record the spawn events
 * with the serve number. The panel tests raise the enter and exit events themselves for a bare
 * pickup object, so no physics is involved. Tests that need the hub build it and run a frame
 * first, so that it is awake before the first event.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "BoostFixture.h"
#include "ads/QLRewardedAdResult.h"
#include "core/carrying/Server.h"

namespace {

using boost_test::BoostTest;
using boost_test::kFrame;
using BoostManagerTest = BoostTest;

// ---- The serve count and the spawn order ----

// Serves: 'p' the player, 'w' a waiter, 's' the player serving a customer
// spawned during a speed boost.
struct ServeCase {
    const char* name;
    // Without a value no ad config is set and the scene values below decide alone.
    std::optional<std::string> adConfig;
    // A usable remote range replaces the scene's, but a 0 to 0 range leaves the scene's in force.
    // A remote section that gives no delay means no delay, not the scene's:
    // UnknownNamesFallBackToTheSceneOrder has a scene delay of 3 and still drops on serve 1.
    int sceneMin, sceneMax, sceneDelay;
    // Used when the remote order is absent or holds no known name. Names are case-sensitive:
    // "chest" is accepted, while "Chest" counts as unknown.
    std::vector<BoostStyle> sceneOrder;
    // An 's' does not move the count. In "pssspsssp" with a draw of 2, the counted serves are 1, 5
    // and 9, so the one drop falls on 5 and serve 9 starts the next count.
    std::string serves;
    // (serve number from 1, style) of every onBoostSpawn.
    std::vector<std::pair<int, BoostStyle>> drops;
    // Serve numbers that also raised onBoostSpawnedByPlayer.
    std::vector<int> byPlayer;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of its
// raw bytes.
void PrintTo(const ServeCase& c, std::ostream* os) {
    *os << c.name;
}

class BoostManagerServeTest : public BoostTest, public ::testing::WithParamInterface<ServeCase> {};

TEST_P(BoostManagerServeTest, DropsFollowTheCountAndTheOrder) {
    const ServeCase& c = GetParam();
    // The config is set before the hub is built, so it is already there when the hub wakes.
    if (c.adConfig) UseAdConfig(*c.adConfig);
    MakeHub([&c](BoostManager& h) {
        h.minVipServeCount = c.sceneMin;
        h.maxVipServeCount = c.sceneMax;
        h.boostVipServeDelayCount = c.sceneDelay;
        h.boostSpawnRow = c.sceneOrder;
    });
    // A Server that is not the player, which is what should keep onBoostSpawnedByPlayer quiet for
    // its serves.
    Server* waiter = engine::GameObject::Create("Waiter")->AddComponent<Server>();
    MakePlayer();
    Frames(1);

    int serve = 0;
    std::vector<std::pair<int, BoostStyle>> drops;
    std::vector<int> byPlayer;
    engine::GameObject* customer = Customer({});
    // The handlers read serve while Invoke is still running, so a drop gets the number of the
    // serve that caused it. A drop raised later would carry a wrong number and fail the
    // comparison.
    BoostManager::onBoostSpawn.Subscribe([&](engine::GameObject* at, BoostStyle style) {
        EXPECT_EQ(at, customer);
        drops.emplace_back(serve, style);
    });
    BoostManager::onBoostSpawnedByPlayer.Subscribe([&](BoostStyle) { byPlayer.push_back(serve); });
    for (char kind : c.serves) {
        ++serve;
        Server* server = kind == 'w' ? waiter : static_cast<Server*>(player);
        BoostManager::onVipCustomerServed.Invoke(customer, server, kind == 's');
    }
    // Comparing whole vectors also catches extra drops, missing drops and a wrong order.
    EXPECT_EQ(drops, c.drops);
    EXPECT_EQ(byPlayer, c.byPlayer);
}

constexpr auto kChest = BoostStyle::Chest;
constexpr auto kMagnet = BoostStyle::Magnet;
constexpr auto kGolden = BoostStyle::GoldenBurger;

// Equal minimum and maximum make the random draw predictable. The delay is added once, before the
// first drop: a draw of 3 with a delay of 2 gives 2 + 3 = 5, then 8 and 11. The row moves one
// entry per drop and wraps. A speed entry takes its turn without raising onBoostSpawn, so
// goldenBurger, speed with a draw of 1 shows drops on 1, 3 and 5 only.
INSTANTIATE_TEST_SUITE_P(
    BoostManager, BoostManagerServeTest,
    ::testing::Values(
        ServeCase{"RemoteRangeWithDelayDropsOnFiveEightEleven",
                  R"({"value":{"collectibleBoosters":{"minVipServeCount":3,"maxVipServeCount":3,
                      "vipServeDelayCount":2,"spawnOrder":["chest"]}}})",
                  1,
                  1,
                  0,
                  {kMagnet},
                  "pppppppppppp",
                  {{5, kChest}, {8, kChest}, {11, kChest}},
                  {5, 8, 11}},
        ServeCase{"GoldenAndSpeedAlternateAndWrap",
                  R"({"value":{"collectibleBoosters":{"minVipServeCount":1,"maxVipServeCount":1,
                      "spawnOrder":["goldenBurger","speed"]}}})",
                  3,
                  3,
                  0,
                  {kChest},
                  "pppppp",
                  {{1, kGolden}, {3, kGolden}, {5, kGolden}},
                  {1, 3, 5}},
        ServeCase{"SpeedSpawnedServesCountForNothing",
                  std::nullopt,
                  2,
                  2,
                  0,
                  {kChest, kMagnet},
                  "pssspsssp",
                  {{5, kChest}},
                  {5}},
        ServeCase{"AWaitersServeDropsWithoutThePlayersSound",
                  std::nullopt,
                  1,
                  1,
                  0,
                  {kChest, kMagnet},
                  "wpw",
                  {{1, kChest}, {2, kMagnet}, {3, kChest}},
                  {2}},
        ServeCase{"NoAdConfigUsesTheSceneValues",
                  std::nullopt,
                  2,
                  2,
                  1,
                  {kMagnet, kChest},
                  "ppppppp",
                  {{3, kMagnet}, {5, kChest}, {7, kMagnet}},
                  {3, 5, 7}},
        ServeCase{"UnknownNamesFallBackToTheSceneOrder",
                  R"({"value":{"collectibleBoosters":{"minVipServeCount":1,"maxVipServeCount":1,
                      "spawnOrder":["rocket","Chest"]}}})",
                  4,
                  4,
                  3,
                  {kMagnet},
                  "ppp",
                  {{1, kMagnet}, {2, kMagnet}, {3, kMagnet}},
                  {1, 2, 3}},
        ServeCase{
            "AZeroRemoteDrawKeepsTheSceneDraw",
            R"({"value":{"collectibleBoosters":{"minVipServeCount":0,"maxVipServeCount":0}}})",
            2,
            2,
            5,
            {kChest},
            "pppp",
            {{2, kChest}, {4, kChest}},
            {2, 4}},
        ServeCase{"BothOrdersEmptyDropNothing",
                  R"({"value":{"collectibleBoosters":{"minVipServeCount":1,"maxVipServeCount":1,
                      "spawnOrder":[]}}})",
                  1,
                  1,
                  0,
                  {},
                  "ppp",
                  {},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// With a draw of 3, two serves cannot reach a drop, so the count can be read directly: the first
// serve makes it 1 and the speed-spawned one leaves it there.
TEST_F(BoostManagerTest, SpeedSpawnedServesLeaveTheCountAndTheRow) {
    MakeHub([](BoostManager& h) {
        h.minVipServeCount = h.maxVipServeCount = 3;
        h.boostVipServeDelayCount = 0;
    });
    MakePlayer();
    Frames(1);
    engine::GameObject* customer = Customer({});
    BoostManager::onVipCustomerServed.Invoke(customer, player, false);
    BoostManager::onVipCustomerServed.Invoke(customer, player, true);
    EXPECT_EQ(hub->servedVipCount, 1);
    EXPECT_EQ(hub->boostRow, 0);
}

// ---- The panel ----

class BoostManagerPanelTest : public BoostTest {
protected:
    void SetUp() override {
        BoostTest::SetUp();
        MakeHub();
        Frames(1);
        settings.style = BoostStyle::Chest;
        settings.header = "Chest";
        settings.explanation = "Earn $250";
        pickup = engine::GameObject::Create("Pickup");
    }

    void Enter() { BoostManager::onBoostPanelActivate.Invoke(settings, pickup); }
    void Leave() { BoostManager::onPlayerExitBoost.Invoke(pickup); }
    // Checks the whole hierarchy, so a button also counts as hidden while the panel is closed.
    bool Shown(const engine::Ref<engine::Button>& b) const {
        return b->gameObject->ActiveInHierarchy();
    }

    // Handed over on each Enter, so a test changes the offered boost by editing this between
    // entries.
    BoostSettings settings;
    engine::GameObject* pickup = nullptr;
};

TEST_F(BoostManagerPanelTest, TheFirstTwoEntriesOpenAtOnceLaterOnesAfterASecond) {
    for (int entry = 1; entry <= 2; ++entry) {
        Enter();
        EXPECT_TRUE(PanelOpen()) << "entry " << entry;
        Leave();
        EXPECT_FALSE(PanelOpen());
    }
    Enter();
    // The third entry is the first to wait, and the count still reads 2 after it.
    EXPECT_EQ(hub->CollideCount(pickup), 2);
    Step(0.9f);
    EXPECT_FALSE(PanelOpen());
    // A new entry within the second starts the wait again.
    Enter();
    // By the end of this step 1.8 s have passed since the third entry but just 0.9 s since the
    // fourth, so a wait that was not restarted would have opened the panel.
    Step(0.9f);
    EXPECT_FALSE(PanelOpen());
    Step(0.2f);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(hub->headerMid->text, "Chest");
    EXPECT_EQ(hub->explanationMid->text, "Earn $250");
}

// Two entries use up the immediate opens, so the third leaves a wait pending for Leave to cancel.
// The 1.5 s step runs past the point where that wait would have ended.
TEST_F(BoostManagerPanelTest, LeavingCancelsADelayedOpen) {
    Enter();
    Enter();
    Enter();
    Leave();
    Step(1.5f);
    EXPECT_FALSE(PanelOpen());
}

TEST_F(BoostManagerPanelTest, AFirstUseOffersTheFreeButtonAndNoDecline) {
    Enter();
    EXPECT_TRUE(Shown(hub->firstCollectButtonMid));
    EXPECT_FALSE(Shown(hub->collectWithAdButton));
    // Well past the two seconds after which a later use shows the decline button.
    Step(3.0f);
    EXPECT_FALSE(Shown(hub->noThanksButtonMid));
}

TEST_F(BoostManagerPanelTest, ALaterUseOffersTheAdButtonAndTheDeclineTwoSecondsOn) {
    // Marks the chest as already used once, which is what switches the panel from the free button
    // to the ad button.
    SaveManager::I()->SaveFirstBoost(BoostStyle::Chest);
    Enter();
    EXPECT_FALSE(Shown(hub->firstCollectButtonMid));
    EXPECT_TRUE(Shown(hub->collectWithAdButton));
    EXPECT_FALSE(Shown(hub->noThanksButtonMid));
    Step(1.9f);
    EXPECT_FALSE(Shown(hub->noThanksButtonMid));
    Step(0.2f);
    EXPECT_TRUE(Shown(hub->noThanksButtonMid));
    // No rewarded ad yet: the ad button waits, switched off.
    EXPECT_FALSE(hub->collectWithAdButton->interactable);
}

TEST_F(BoostManagerPanelTest, TheFreeButtonCollectsTheOpenBoostOnce) {
    std::vector<BoostStyle> activated;
    BoostManager::onBoostActivated.Subscribe(
        [&](const BoostSettings& b) { activated.push_back(b.style); });
    Enter();
    Leave();
    // The second entry offers another style, so a hub that held on to the first settings would
    // activate Chest here.
    settings.style = BoostStyle::Magnet;
    Enter();
    EXPECT_TRUE(hub->firstCollectButtonMid->Click());
    EXPECT_EQ(activated, std::vector<BoostStyle>{BoostStyle::Magnet});
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(BoostManager::boostsCollected, 1);
}

struct AdResultCase {
    const char* name;
    QLRewardedAdResult result;
    bool collects;
};

void PrintTo(const AdResultCase& c, std::ostream* os) {
    *os << c.name;
}

class BoostActivateRewardedButtonTest : public BoostManagerPanelTest,
                                        public ::testing::WithParamInterface<AdResultCase> {};

// The result goes straight into the callback, so no ad has to load or play. Skipped and Failed
// must leave the panel open and activate nothing.
TEST_P(BoostActivateRewardedButtonTest, OnlyAFinishedAdCollectsWithTheStoredSettings) {
    SaveManager::I()->SaveFirstBoost(BoostStyle::Chest);
    std::vector<BoostStyle> activated;
    BoostManager::onBoostActivated.Subscribe(
        [&](const BoostSettings& b) { activated.push_back(b.style); });
    Enter();
    hub->rewardedButtonScript->RewardedAdResultCallback(GetParam().result);
    EXPECT_EQ(activated.size(), GetParam().collects ? 1u : 0u);
    EXPECT_EQ(PanelOpen(), !GetParam().collects);
    // The rest reads activated[0] and the completion report, which exist only when the boost was
    // collected.
    if (!GetParam().collects) return;
    EXPECT_EQ(activated[0], BoostStyle::Chest);
    const auto& report = Tarvelon::Reports().back();
    EXPECT_EQ(report.type, "BoostActivateRewardedButton_completed");
    ASSERT_TRUE(report.parameters);
    using Pair = std::pair<std::string, std::string>;
    // The alias keeps the comma between the pair's template arguments out of the macro, which
    // would otherwise split its arguments there.
    EXPECT_EQ(report.parameters->stringVals, std::vector<Pair>{Pair("boost_type", "Chest")});
}

INSTANTIATE_TEST_SUITE_P(
    Results, BoostActivateRewardedButtonTest,
    ::testing::Values(AdResultCase{"Finished", QLRewardedAdResult::Finished, true},
                      AdResultCase{"Skipped", QLRewardedAdResult::Skipped, false},
                      AdResultCase{"Failed", QLRewardedAdResult::Failed, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostManagerPanelTest, TheComboBannerShowsAndHidesAgain) {
    BoostManager::onBoostCombo.Invoke();
    engine::GameObject* banner = hub->boostComboText->gameObject;
    EXPECT_TRUE(banner->ActiveInHierarchy());
    // The banner is at about full size after 0.85 s and must be gone by 2.35 s.
    Step(0.85f);
    EXPECT_NEAR(banner->transform->LocalScale().x, 1.0f, 0.05f);
    Step(1.5f);
    EXPECT_FALSE(banner->ActiveInHierarchy());
}

// The statics are set directly, without a hub. Each source is cleared before the next is set, so
// every true answer comes from one source alone; the golden burger counts through its active
// lands, not a timer.
TEST_F(BoostManagerTest, IsAnyBoostActiveCountsOnlyTimedBoosts) {
    EXPECT_FALSE(BoostManager::IsAnyBoostActive());
    MagnetBoostManager::magnetBoostRemainingTime = 1.0f;
    EXPECT_TRUE(BoostManager::IsAnyBoostActive());
    MagnetBoostManager::magnetBoostRemainingTime = 0.0f;
    SpeedBoostManager::speedBoostRemainingTime = 0.5f;
    EXPECT_TRUE(BoostManager::IsAnyBoostActive());
    SpeedBoostManager::speedBoostRemainingTime = 0.0f;
    GoldenBurgerBoostManager::goldenBurgerActiveLands = {LandType::BurgerLand};
    EXPECT_TRUE(BoostManager::IsAnyBoostActive());
}

}  // namespace
