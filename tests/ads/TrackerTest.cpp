#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ads/Tracker.h"
#include "core/CoreFixture.h"
#include "core/carrying/Player.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/TableUnlock.h"
#include "growth/MapTransition.h"
#include "growth/Reception.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "presentation/PlayerStats.h"
#include "sdk/Tarvelon.h"

namespace {

using TrackerTest = core_test::CoreTest;

TEST_F(TrackerTest, SendsEveryEventAtLevelOneThroughTheFacade) {
    const struct {
        bool logs;
        bool withPlatform;
        std::vector<std::pair<std::string, std::string>> strings;
    } cases[] = {{false, false, {}}, {true, true, {{"platform_type", "Sushi"}}}};
    for (const auto& c : cases) {
        Tarvelon::ClearReports();
        Tracker* tracker = Tracker::I();
        tracker->logsEnabled = c.logs;
        engine::LogCapture log;
        if (c.withPlatform)
            tracker->Track("resource_worker_activated", PlatformType::Sushi);
        else
            tracker->Track("resource_worker_activated");

        ASSERT_EQ(Tarvelon::Reports().size(), 1u);
        const Tarvelon::Report& report = Tarvelon::Reports()[0];
        EXPECT_EQ(report.type, "resource_worker_activated");
        EXPECT_EQ(report.level, 1);
        EXPECT_EQ(report.levelId, "");
        EXPECT_EQ(report.parameters.has_value(), c.withPlatform);
        if (report.parameters) {
            EXPECT_EQ(report.parameters->stringVals, c.strings);
        }
        EXPECT_EQ(log.Contains("tracking event resource_worker_activated"), c.logs);
    }
}

TEST_F(TrackerTest, ReportsEveryLandSwitchWhileEnabled) {
    MapTransition::onLandSwitched.Clear();
    Tracker* tracker = Tracker::I();
    MapTransition::onLandSwitched.Invoke(LandType::WineLand);
    ASSERT_EQ(Tarvelon::Reports().size(), 1u);
    EXPECT_EQ(Tarvelon::Reports()[0].type, "land_switch");
    ASSERT_TRUE(Tarvelon::Reports()[0].parameters.has_value());
    EXPECT_EQ(Tarvelon::Reports()[0].parameters->stringVals,
              (std::vector<std::pair<std::string, std::string>>{{"land_type", "WineLand"}}));

    tracker->SetEnabled(false);
    MapTransition::onLandSwitched.Invoke(LandType::BBQLand);
    tracker->SetEnabled(true);
    MapTransition::onLandSwitched.Invoke(LandType::BurgerLand);
    ASSERT_EQ(Tarvelon::Reports().size(), 2u);
    EXPECT_EQ(Tarvelon::Reports()[1].parameters->stringVals[0].second, "BurgerLand");
    MapTransition::onLandSwitched.Clear();
}

TEST_F(TrackerTest, ALandSwitchGivesThePlayerTheLandAndEmptiesItsTray) {
    MapTransition::onLandSwitched.Clear();
    Tracker::I();
    engine::GameObject* playerObject = engine::GameObject::Create("Player");
    engine::GameObject* tray = engine::GameObject::Create("Tray", playerObject->transform);
    auto* player = playerObject->AddComponent<v2::Player>();
    player->tray = tray;
    engine::GameObject* food = engine::GameObject::Create("Burger", tray->transform);
    player->AddFoodOnTray(food);
    const engine::Ref<engine::GameObject> carried(food);

    MapTransition::onLandSwitched.Invoke(LandType::BBQLand);
    engine->Step(1 / 60.f);
    EXPECT_EQ(player->currentLand, LandType::BBQLand);
    EXPECT_TRUE(player->foodOnTray.empty());
    EXPECT_FALSE(carried);
    MapTransition::onLandSwitched.Clear();
}

struct StatisticsCase {
    const char* name;
    void (*raise)(PlatformType);
    int PlayerStats::*counter;
};

TEST_F(TrackerTest, GameplayEventsFeedThePlayersStatisticsFromTheFirstFrame) {
    const StatisticsCase cases[] = {
        {"PlatformUnlocked", [](PlatformType t) { NewPlatformUnlock::onPlatformUnlocked.Invoke(t); },
         &PlayerStats::dailyPlatformCount},
        {"WaiterBought", [](PlatformType t) { Reception::onWaiterBought.Invoke(t); },
         &PlayerStats::dailyWaiterCount},
        {"TableUnlocked", [](PlatformType t) { TableUnlock::onTableUnlocked.Invoke(t); },
         &PlayerStats::dailyTableCount},
        {"PlayerServedFood", [](PlatformType t) { v2::Player::onPlayerServedFood.Invoke(t); },
         &PlayerStats::dailyFoodServeCount},
        {"ResourceReceived", [](PlatformType t) { ResourceTaker::onResourceReceived.Invoke(t); },
         &PlayerStats::resourceCount},
    };
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    PlayerStats* stats = managers->AddComponent<PlayerStats>();
    stats->playerPlatforms = {PlatformType::Burger};
    Tracker* tracker = managers->AddComponent<Tracker>();
    engine->Step(1 / 60.f);

    for (const StatisticsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = stats->*c.counter;
        c.raise(PlatformType::Burger);
        EXPECT_EQ(stats->*c.counter, before + 1);
        tracker->SetEnabled(false);
        c.raise(PlatformType::Burger);
        tracker->SetEnabled(true);
        c.raise(PlatformType::Burger);
        EXPECT_EQ(stats->*c.counter, before + 2) << "not while disabled, again once enabled";
    }
    EXPECT_TRUE(Tarvelon::Reports().empty()) << "the statistics rows send nothing yet";

    engine::Destroy(managers);
    engine->Step(1 / 60.f);
    EXPECT_EQ(TableUnlock::onTableUnlocked.ListenerCount(), 0u);
}

}  // namespace
