/*
 * Raises the game's static events and checks what the tracker turns them into: analytics events,
 * saved counters, player statistics, interstitial requests and lifetime transactions. The tracker
 * subscribes in its first frame, so the fixture steps the engine once before a test raises
 * anything. Most plain mappings sit in one parameterized table, while separate tests cover
 * counters, logging, land switches, pausing and teardown. Reports, the save file and the event
 * listeners are shared state, so setup clears the startup reports and the last test checks that no
 * table listener is left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "AdLayerFixture.h"
#include "ads/Tracker.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/TableUnlock.h"
#include "growth/BuyNewLand.h"
#include "growth/ExtendRestaurant.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/decoration/TableDecorationObject.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "growth/Reception.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "presentation/PlayerStats.h"
#include "rewards/quests/DailyQuestManager.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCoreSlots.h"
#include "sdk/events/TarvelonRequestQueue.h"

namespace ads_test {
namespace {

using Strings = std::vector<std::pair<std::string, std::string>>;
using Ints = std::vector<std::pair<std::string, std::int32_t>>;

// The tracker on a managers object with the statistics, through its first
// frame, over the ad layer (so the interstitial asks reach a real AdManager).
class TrackerTest : public AdLayerTest {
protected:
    void SetUp() override {
        AdLayerTest::SetUp();
        StartAds();
        managers = engine::GameObject::Create("Managers");
        stats = managers->AddComponent<PlayerStats>();
        stats->playerPlatforms = {PlatformType::Burger, PlatformType::Sushi};
        tracker = managers->AddComponent<Tracker>();
        // The tracker starts listening in this frame. Clearing the reports afterwards keeps
        // anything sent during startup out of the counts.
        engine->Step(1 / 60.f);
        Tarvelon::ClearReports();
    }

    // The game's events, without the wrapper's ad reports.
    static std::vector<Tarvelon::Report> Sent() {
        std::vector<Tarvelon::Report> game;
        // rfind with position 0 can match only at the start of the string, so it works as a prefix
        // test. The ad layer's own reports are dropped here, which lets tests count game events
        // even when an interstitial is shown.
        for (const auto& report : Tarvelon::Reports())
            if (report.type.rfind("ad_placement_", 0) != 0 && report.type.rfind("AdEvent_", 0) != 0)
                game.push_back(report);
        return game;
    }
    // Needs at least one game event, because back() on an empty vector is undefined.
    static Tarvelon::Report Last() { return Sent().back(); }

    // The transactions waiting in the SDK's queue, as their records.
    std::vector<nlohmann::json> Transactions() {
        std::vector<nlohmann::json> found;
        auto take = [&found](const auto& requests) {
            for (const auto& request : requests) {
                // Parsing with exceptions turned off gives a discarded value for invalid text,
                // which fails is_object() and is skipped. Among valid records, the final_amount
                // key marks a transaction.
                const nlohmann::json record = nlohmann::json::parse(request.data, nullptr, false);
                if (record.is_object() && record.contains("final_amount")) found.push_back(record);
            }
        };
        // The core may hold either kind of queue, so both types are tried. The requests are only
        // read and stay queued, so repeated calls give running totals.
        if (const auto* queue = dynamic_cast<const TarvelonRequestQueue*>(&core->RequestQueue()))
            take(queue->Queue());
        if (const auto* held = dynamic_cast<const HeldRequestQueue*>(&core->RequestQueue()))
            take(held->held);
        return found;
    }

    engine::GameObject* managers = nullptr;
    PlayerStats* stats = nullptr;
    Tracker* tracker = nullptr;
};

TEST_F(TrackerTest, TrackSendsAtLevelOneAndLogsWhenAsked) {
    // The flag affects only the log, so the same events must be sent in both rounds.
    for (const bool logs : {false, true}) {
        Tarvelon::ClearReports();
        tracker->logsEnabled = logs;
        engine::LogCapture log;
        tracker->Track("resource_worker_activated", PlatformType::Sushi);
        tracker->Track("resource_supply_upgraded");
        ASSERT_EQ(Sent().size(), 2u);
        EXPECT_EQ(Sent()[0].type, "resource_worker_activated");
        EXPECT_EQ(Sent()[0].level, 1);
        EXPECT_EQ(Sent()[0].levelId, "");
        EXPECT_EQ(Sent()[0].parameters->stringVals, (Strings{{"platform_type", "Sushi"}}));
        // An event tracked without a platform has no parameters object at all, not an empty one.
        EXPECT_FALSE(Sent()[1].parameters.has_value());
        EXPECT_EQ(log.Contains("tracking event resource_worker_activated"), logs);
    }
}

TEST_F(TrackerTest, PerPlatformCountersAreTakenBeforeSending) {
    // Each platform has its own counter, stored under the event name followed by the platform,
    // such as "waiter_buyBurger". It is raised before the event is built, so the first purchase
    // sends 1 and not 0. Two Burger waiters and one Sushi waiter send 1, 2 and 1, while the
    // statistics add them up to 3.
    Reception::onWaiterBought.Invoke(PlatformType::Burger);
    Reception::onWaiterBought.Invoke(PlatformType::Burger);
    Reception::onWaiterBought.Invoke(PlatformType::Sushi);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[0].type, "waiter_buy");
    EXPECT_EQ(Sent()[0].parameters->stringVals, (Strings{{"platform_type", "Burger"}}));
    EXPECT_EQ(Sent()[0].parameters->intVals, (Ints{{"count", 1}}));
    EXPECT_EQ(Sent()[1].parameters->intVals, (Ints{{"count", 2}}));
    EXPECT_EQ(Sent()[2].parameters->intVals, (Ints{{"count", 1}}));
    engine::SaveFile save;
    EXPECT_EQ(save.Load<int>("waiter_buyBurger"), 2);
    EXPECT_EQ(save.Load<int>("waiter_buySushi"), 1);
    EXPECT_EQ(stats->waiterCount, 3);
}

TEST_F(TrackerTest, CountersFollowTheDataFolderWhenItChanges) {
    Reception::onWaiterBought.Invoke(PlatformType::Burger);
    Reception::onWaiterBought.Invoke(PlatformType::Burger);
    const std::string first = engine::Application::PersistentDataPath();
    engine::SaveFile firstFile;  // its document stays open for the look at the end
    // The tracker has to look up its counter in the current folder for every event. Had it kept
    // the old file or a cached number, the third event would send 3 instead of 1.
    engine::Application::SetPersistentDataPath(first + "/moved");
    Reception::onWaiterBought.Invoke(PlatformType::Burger);
    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[1].parameters->intVals, (Ints{{"count", 2}}));
    // The new folder's file has no counter yet.
    EXPECT_EQ(Sent()[2].parameters->intVals, (Ints{{"count", 1}}));
    EXPECT_EQ(engine::SaveFile().Load<int>("waiter_buyBurger"), 1);
    engine::Application::SetPersistentDataPath(first);
    // The first folder still holds 2, so the event raised after the move was not written there.
    EXPECT_EQ(firstFile.Load<int>("waiter_buyBurger"), 2);
}

// One row of the listened events: what raising it sends.
struct RowCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and have to
    // work through the game's static events.
    void (*raise)();
    const char* event;  // nullptr: nothing is sent
    Strings strings;
    Ints ints;
};

// GoogleTest finds this overload through argument-dependent lookup and shows the row's name in its
// messages. Without it the struct would be printed as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// Every row runs as a test of its own with a fresh setup, which is why the rows that carry a count
// expect 1.
class TrackerRowTest : public TrackerTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(TrackerRowTest, SendsItsEventWithItsParametersInOrder) {
    const RowCase& c = GetParam();
    c.raise();
    // For rows without an event, an empty list proves that nothing was sent, even if the
    // statistics changed.
    if (!c.event) {
        EXPECT_TRUE(Sent().empty());
        return;
    }
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Last().type, c.event);
    // Missing parameters are read as empty lists. Comparing whole vectors checks the order of the
    // parameters as well as their values.
    const Strings strings = Last().parameters ? Last().parameters->stringVals : Strings{};
    const Ints ints = Last().parameters ? Last().parameters->intVals : Ints{};
    EXPECT_EQ(strings, c.strings);
    EXPECT_EQ(ints, c.ints);
}

// Upgrade rows send the upgrade's own key as the event name, together with the level they were
// given. The other events have fixed names, and those with a count take it from a saved counter.
const RowCase kRows[] = {
    {"PlatformUnlocked", [] { NewPlatformUnlock::onPlatformUnlocked.Invoke(PlatformType::Sushi); },
     "platform_unlock", {{"platform_type", "Sushi"}}, {}},
    {"PlatformExtended", [] { ExtendRestaurant::onPlatformExtended.Invoke(PlatformType::Cafe); },
     "platform_extend", {{"platform_type", "Cafe"}}, {{"count", 1}}},
    {"ReceptionUnlocked", [] { Reception::onReceptionUnlocked.Invoke(PlatformType::Burger); },
     "reception_unlock", {{"platform_type", "Burger"}}, {}},
    {"TableUnlocked", [] { TableUnlock::onTableUnlocked.Invoke(PlatformType::Burger); },
     "table_unlock", {{"platform_type", "Burger"}}, {{"count", 1}}},
    {"IdleMachineUnlocked", [] { IdleMachine::onIdleMachineUnlocked.Invoke(PlatformType::Burger); },
     nullptr, {}, {}},
    {"IdleMachineMoneyCollected",
     [] { IdleMachine::onIdleMachineMoneyCollected.Invoke(PlatformType::Pizza); },
     "idle_machine_interaction", {{"platform_type", "Pizza"}}, {{"count", 1}}},
    {"IdleMachineUpgraded", [] { IdleMachine::onIdleMachineUpgraded.Invoke(PlatformType::BBQ, 4); },
     "idle_machine_upgrade", {{"platform_type", "BBQ"}}, {{"upgrade_level", 4}}},
    {"UpgradeOpen", [] { ShopUpgrade::onUpgradeOpen.Invoke(); }, "upgrade_open", {}, {}},
    {"DecorationOpened", [] { ShopPanelOpener::onDecorationOpened.Invoke(PlatformType::Sushi); },
     "decoration_open", {{"platform_type", "Sushi"}}, {{"count", 1}}},
    {"TableDecorationChanged",
     [] {
         // The table lives on the stack, so listeners have to read its style while Invoke runs and
         // must not keep the pointer. The style's name becomes the material_name parameter.
         TableDecorationObject table;
         table.style = TableDecorationObject::TableStyle::Wooden;
         DecorationManager::onUIChangeTable.Invoke(PlatformType::Burger, &table);
     },
     "decoration_table_change", {{"platform_type", "Burger"}, {"material_name", "Wooden"}},
     {{"count", 1}}},
    {"PlayerPickedUpFood", [] { v2::Player::onPlayerPickedUpFood.Invoke("Burger(Clone)"); },
     "player_food_pickup", {{"food_name", "Burger(Clone)"}}, {{"count", 1}}},
    {"PlayerServedFood", [] { v2::Player::onPlayerServedFood.Invoke(PlatformType::Sushi); },
     "player_food_serve", {{"platform_type", "Sushi"}}, {{"count", 1}}},
    {"PlatformUpgrade",
     [] {
         ShopUpgrade::onPlatformUpgradeHappen.Invoke("WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM",
                                                     PlatformType::Sushi, 2);
     },
     "WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM", {{"platform_type", "Sushi"}},
     {{"upgrade_level", 2}}},
    {"LandUpgrade",
     [] {
         ShopUpgrade::onLandUpgradeHappen.Invoke("level_2_CUSTOMER_SPEED_UPGRADE_LEVEL",
                                                 LandType::WineLand, 3);
     },
     "level_2_CUSTOMER_SPEED_UPGRADE_LEVEL", {{"land_type", "WineLand"}}, {{"upgrade_level", 3}}},
    {"ScoreDecreases", [] { Score::onScoreDecreases.Invoke(40); }, nullptr, {}, {}},
    {"DailyQuestClaimed", [] { DailyQuestManager::onDailyQuestClaimed.Invoke(); },
     "daily_quest_claimed", {}, {}},
    {"LandUnlocked", [] { BuyNewLand::onLandUnlocked.Invoke(LandType::BBQLand); },
     "new_land_unlock", {{"land_type", "BBQLand"}}, {}},
    {"KioskBought", [] { KioskBuyer::onKioskBought.Invoke(KioskStyle::Donut); }, "kiosk_buy",
     {{"kiosk_type", "Donut"}}, {}},
    {"KioskUpgraded",
     [] { KioskUpgradeCanvasManager::onKioskUpgraded.Invoke(KioskStyle::Icecream); },
     "kiosk_update", {{"kiosk_type", "Icecream"}}, {}},
    {"MapStation", [] { MapStation::onPlayerCollisionStatic.Invoke(); }, "map_station_interaction",
     {}, {}},
    {"ResourceReceived", [] { ResourceTaker::onResourceReceived.Invoke(PlatformType::Burger); },
     "resource_received", {{"platform_type", "Burger"}}, {{"count", 1}}},
};

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TrackerRowTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackerTest, TheUpgradePanelIsCountedNotSentAndAsksForAnInterstitial) {
    // At 0 the countdown has run out, so the first ask may show the loaded ad. Showing it restarts
    // the countdown, which turns the second ask away.
    AdManager::I()->interstitialCounter = 0.0f;
    LoadInterstitial();
    ShopUpgrade::onUpgradeOpen.Invoke();
    ShopUpgrade::onUpgradeOpen.Invoke();
    // The counter reaches 2 in the save file, but the event itself carries no parameters.
    EXPECT_EQ(engine::SaveFile().Load<int>("upgrade_open"), 2);
    EXPECT_FALSE(Last().parameters.has_value());
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1) << "the second ask meets a fresh countdown";
}

TEST_F(TrackerTest, StatisticsRowsCountWithoutSendingWhereTheyHaveNoEvent) {
    IdleMachine::onIdleMachineUnlocked.Invoke(PlatformType::Burger);
    // The unlock sends no event, as its row in the table shows, so the statistics are its only
    // trace here.
    EXPECT_EQ(stats->idleMachineCount, 1);
    ShopUpgrade::onLandUpgradeHappen.Invoke("CUSTOMER_PAYMENT_UPGRADE_LEVEL", LandType::BurgerLand,
                                            0);
    EXPECT_EQ(stats->dailyUpgradeCount, 1);
    // Called directly on the tracker instead of through a game event.
    tracker->OnDecorationApply(PlatformType::Sushi);
    EXPECT_EQ(stats->dailyDecorationCount, 1);
}

TEST_F(TrackerTest, UpgradeEventsLogTheirKindBeforeTheirName) {
    tracker->logsEnabled = true;
    engine::LogCapture log;
    ShopUpgrade::onLandUpgradeHappen.Invoke("MONEY_MAGNET_UPGRADE_LEVEL", LandType::BurgerLand, 1);
    ShopUpgrade::onPlatformUpgradeHappen.Invoke("WAITER_MONEY_COLLECT_UPGRADE_LEVEL_PER_PLATFORM",
                                                PlatformType::Burger, 1);
    // Comparing the complete list fixes the order and also fails on any extra line. The kind is
    // only logged: the table rows see a single event for each upgrade, named after its key. The
    // spelling "land_upgarde" has to match the logged text exactly.
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tracking event land_upgarde",
                         "tracking event MONEY_MAGNET_UPGRADE_LEVEL",
                         "tracking event platform_upgrade",
                         "tracking event WAITER_MONEY_COLLECT_UPGRADE_LEVEL_PER_PLATFORM"}));
}

TEST_F(TrackerTest, TheDailyQuestButtonAsksForAnInterstitialAfterItsEvent) {
    // A countdown below zero also counts as run out. The ad's own reports are filtered by Sent(),
    // so Last() still finds the button's event after the ad was shown.
    AdManager::I()->interstitialCounter = -1.0f;
    LoadInterstitial();
    tracker->TrackDailyQuestButtonClick();
    EXPECT_EQ(Last().type, "daily_quest_button_clicked");
    // Checked before the map and settings clicks, so it covers the daily quest button alone.
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
    tracker->TrackMapButtonClick();
    tracker->TrackSettingsButtonClick();
    EXPECT_EQ(Sent()[1].type, "map_button_clicked");
    EXPECT_EQ(Sent()[2].type, "settings_button_clicked");
}

TEST_F(TrackerTest, ALandSwitchGivesThePlayerTheLandAndEmptiesItsTray) {
    engine::GameObject* playerObject = engine::GameObject::Create("Player");
    engine::GameObject* tray = engine::GameObject::Create("Tray", playerObject->transform);
    auto* player = playerObject->AddComponent<v2::Player>();
    player->tray = tray;
    engine::GameObject* food = engine::GameObject::Create("Burger", tray->transform);
    player->AddFoodOnTray(food);
    // The reference turns false once its object is destroyed, which the raw food pointer could not
    // show.
    const engine::Ref<engine::GameObject> carried(food);

    MapTransition::onLandSwitched.Invoke(LandType::BBQLand);
    // Destruction takes effect during a frame, so the step comes before the check on the carried
    // food. The tray list has to be emptied too, or it would keep a pointer to a destroyed object.
    engine->Step(1 / 60.f);
    EXPECT_EQ(Last().type, "land_switch");
    EXPECT_EQ(Last().parameters->stringVals, (Strings{{"land_type", "BBQLand"}}));
    EXPECT_EQ(player->currentLand, LandType::BBQLand);
    EXPECT_TRUE(player->foodOnTray.empty());
    EXPECT_FALSE(carried);
}

TEST_F(TrackerTest, APauseSendsBothLifetimeTotalsAndAResumeNothing) {
    Score::I()->lifetimeScore = 12345;
    Score::I()->lifetimeOfflineBonus = 678;
    // A resume arrives through the same call with false and must not queue anything.
    engine->SetApplicationPause(false);
    EXPECT_TRUE(Transactions().empty());
    engine->SetApplicationPause(true);
    const auto sent = Transactions();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].at("type"), "lifetime_money");
    // The running total goes into final_amount, while amount stays 0 because nothing is earned or
    // spent at that moment.
    EXPECT_EQ(sent[0].at("final_amount"), 12345);
    EXPECT_EQ(sent[0].at("amount"), 0);
    EXPECT_EQ(sent[0].at("source"), "on_quit");
    EXPECT_EQ(sent[1].at("type"), "lifetime_offline_bonus");
    EXPECT_EQ(sent[1].at("final_amount"), 678);
    engine->Quit();
    // Quitting sends the two totals again. The first pair is still in the queue, so the count is 2
    // + 2 = 4.
    EXPECT_EQ(Transactions().size(), 4u);
}

TEST_F(TrackerTest, ListensFromTheFirstFrameUntilDestroyed) {
    engine::GameObject* other = engine::GameObject::Create("Other");
    {
        // The scope adds the component without giving it a frame, so only the first tracker is
        // listening when the table is unlocked. With both listening, the event would be sent
        // twice.
        engine::Engine::BuildScope scope;
        other->AddComponent<Tracker>();
    }
    TableUnlock::onTableUnlocked.Invoke(PlatformType::Burger);
    EXPECT_EQ(Sent().size(), 1u) << "the second tracker has not had its first frame";
    engine::Destroy(managers);
    engine::Destroy(other);
    // The step lets both destructions run, so the trackers unsubscribe. Reports are cleared after
    // it, so whatever teardown sends cannot hide or imitate an event from a listener left behind.
    engine->Step(1 / 60.f);
    Tarvelon::ClearReports();
    TableUnlock::onTableUnlocked.Invoke(PlatformType::Burger);
    MapTransition::onLandSwitched.Invoke(LandType::BBQLand);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(TableUnlock::onTableUnlocked.ListenerCount(), 0u);
}

}  // namespace
}  // namespace ads_test
