/*
 * Tests the save manager against a real file in the test's own folder: what is written and when,
 * what a new run reads back, and what is left after damaged input, a killed process or a level
 * change. Values pass from manager, wallet and profile into one JSON document, and Restart
 * followed by StartedManager reads it again. The manager loads as soon as it is created, so files
 * and log captures have to be in place before the first SaveManager::I() of a run. A wallet needs
 * one more frame before its score can be checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "core/SaveManager.h"
#include "core/Score.h"
#include "core/UpgradeManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SaveFile.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace {

using core_test::CoreTest;
using nlohmann::json;

// A fixed start for the clock, so that save times can be compared exactly.
const engine::DateTime kNoon(2024, 3, 5, 12, 0, 0, engine::DateTimeKind::Utc);

class SaveManagerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Clock::Set(kNoon);
    }

    // Gives a null value when there is no file, on which contains() is false; at() throws on it,
    // and so does parse on malformed text, which fails the test.
    json FileJson() const {
        auto text = ReadRaw(SavePath());
        if (!text) return json();
        return json::parse(*text);
    }

    // A wallet and a save manager as the gameplay scene has them, started.
    SaveManager* StartedManager() {
        // The manager is made before the wallet, and the frame then starts both, so the score from
        // the file is in place on return.
        SaveManager* manager = SaveManager::I();
        Score::I();
        engine->Step(1 / 60.f);
        return manager;
    }
};

// Runs without a single frame, so the values come from creation and loading alone.
TEST_F(SaveManagerTest, AFirstStartKeepsTheConstructorValues) {
    SaveManager* manager = SaveManager::I();
    for (PlatformType type :
         {PlatformType::Burger, PlatformType::Cafe, PlatformType::Sushi, PlatformType::Pizza,
          PlatformType::BBQ, PlatformType::Vegan, PlatformType::Fish, PlatformType::Wine,
          PlatformType::Cafe2, PlatformType::Bakery}) {
        SCOPED_TRACE(EnumName(type));
        // Two answers are told apart here: a null pointer means the type has no record at all, as
        // for RivalFish below, while a pointer to an empty optional means a known platform with
        // nothing saved yet.
        ASSERT_NE(manager->PlatformDataFor(type), nullptr);
        EXPECT_FALSE(*manager->PlatformDataFor(type));
        EXPECT_EQ(manager->unlockedWaiters.at(type), SaveManager::WaiterSlotArray{});
    }
    // Matches the ten types in the loop above, so an extra entry in the map would be noticed.
    EXPECT_EQ(manager->unlockedWaiters.size(), 10u);
    EXPECT_EQ(manager->PlatformDataFor(PlatformType::RivalFish), nullptr);
    EXPECT_TRUE(manager->resourceProcessorLevels.empty());
    EXPECT_TRUE(manager->activeResourceWorkers.empty());
    EXPECT_TRUE(manager->resourceWorkerLevels.empty());
    EXPECT_EQ(manager->lastQuitTime, engine::Clock::Now());
    EXPECT_EQ(LevelManager::levelIndex, 1);
    EXPECT_FALSE(ReadRaw(SavePath()));  // loading writes nothing
}

// Fills each kind of record, saves, checks the file's layout, then wipes the static profile, moves
// the clock and reads it all back in a new run.
TEST_F(SaveManagerTest, EveryRecordTypeSurvivesASaveAndANewRun) {
    SaveManager* manager = StartedManager();
    PlatformPart part;
    part.partIndex = 1;
    // Row and column differ in both cells, so a table written with its indices swapped would not
    // compare equal after loading.
    part.unlockedSlots[1][2] = true;
    part.unlockedSlots[9][3] = true;
    manager->burgerPlatformData = PlatformData{PlatformType::Burger, {part, PlatformPart{}}};
    // Present but without parts. It must come back as an existing record, unlike the cafe, which
    // was never set.
    manager->bakeryPlatformData = PlatformData{PlatformType::Bakery, {}};
    manager->unlockedWaiters[PlatformType::Sushi][3] = true;
    manager->SaveResourceProcessorLevel(PlatformType::Pizza, "Dough", 3);
    manager->SaveResourceProcessorLevel(PlatformType::Pizza, "Cheese", 1);
    manager->SaveResourceSupplyLevel(PlatformType::Pizza, 2);
    manager->SaveResourceSupplyLevel(PlatformType::Fish, 5);
    manager->SaveResourceWorker(PlatformType::BBQ);
    // The second call is a repeat on purpose: the list must hold BBQ once, both in the file and
    // after loading.
    manager->SaveResourceWorker(PlatformType::BBQ);
    manager->SaveResourceWorkerLevel(PlatformType::BBQ, 4);
    Score* wallet = Score::I();
    wallet->score = 120;
    wallet->lifetimeScore = 900;
    wallet->lifetimeOfflineBonus = 30;
    ProfileManager::playerName = "Ada";
    ProfileManager::playerCountry = "United-States";
    const engine::DateTime savedAt = engine::Clock::Now();
    manager->Save();

    // The file is a plain JSON document a person can read.
    const json file = FileJson();
    EXPECT_EQ(file.at("score"), 120);
    EXPECT_EQ(file.at("playerName"), "Ada");
    // Platforms are stored by name and slots by position, so index 3 here is the same slot that
    // was set above.
    EXPECT_EQ(file.at("unlockedWaiters").at("Sushi").at(3), true);
    EXPECT_EQ(file.at("burgerPlatformDatas").at("platformType"), "Burger");
    EXPECT_EQ(
        file.at("burgerPlatformDatas").at("UnlockedParts").at(0).at("unlockedSlots").at(1).at(2),
        true);
    EXPECT_EQ(file.at("ACTIVE_RESOURCE_WORKERS"), json::array({"BBQ"}));
    EXPECT_EQ(file.at("RESOURCE_WORKERS_LEVELS"), json::object({{"BBQ", 4}}));
    EXPECT_EQ(file.at("portalPrice"), 0);
    EXPECT_TRUE(file.at("lastQuitTime").is_string());
    EXPECT_FALSE(file.contains("sushiPlatformDatas"));  // none yet, so not written

    // The profile is static and would survive the restart, so it is cleared to make sure the
    // country read at the end comes from the file.
    ProfileManager::playerName.clear();
    ProfileManager::playerCountry.clear();
    // Puts 300 seconds between the save and the new run, so that a load which took the current
    // time instead of the stored one would show.
    engine::Clock::Advance(300);
    Restart();
    SaveManager* loaded = StartedManager();
    ASSERT_TRUE(loaded->burgerPlatformData);
    ASSERT_EQ(loaded->burgerPlatformData->UnlockedParts.size(), 2u);
    EXPECT_EQ(loaded->burgerPlatformData->UnlockedParts[0].partIndex, 1);
    EXPECT_EQ(loaded->burgerPlatformData->UnlockedParts[0].unlockedSlots, part.unlockedSlots);
    EXPECT_TRUE(loaded->bakeryPlatformData);
    EXPECT_FALSE(loaded->cafePlatformData);
    EXPECT_TRUE(loaded->unlockedWaiters.at(PlatformType::Sushi)[3]);
    EXPECT_FALSE(loaded->unlockedWaiters.at(PlatformType::Sushi)[2]);
    EXPECT_EQ(loaded->LoadResourceProcessorLevel(PlatformType::Pizza, "Dough"), 3);
    EXPECT_EQ(loaded->LoadResourceProcessorLevel(PlatformType::Pizza, "Cheese"), 1);
    // Never saved, so it reads as 0 although its platform has a record with other tags.
    EXPECT_EQ(loaded->LoadResourceProcessorLevel(PlatformType::Pizza, "Tomato"), 0);
    EXPECT_EQ(loaded->LoadResourceSupplyLevel(PlatformType::Pizza), 2);
    EXPECT_EQ(loaded->LoadResourceSupplyLevel(PlatformType::Fish), 5);
    EXPECT_EQ(loaded->LoadResourceSupplyLevel(PlatformType::Sushi), 0);
    EXPECT_EQ(loaded->activeResourceWorkers, std::vector<PlatformType>{PlatformType::BBQ});
    EXPECT_TRUE(loaded->LoadActiveResourceWorker(PlatformType::BBQ));
    EXPECT_EQ(loaded->LoadResourceWorkerLevel(PlatformType::BBQ), 4);
    EXPECT_EQ(loaded->LoadResourceWorkerLevel(PlatformType::Vegan), 0);
    EXPECT_EQ(loaded->lastQuitTime, savedAt);  // the time of the save, not of this run
    EXPECT_EQ(Score::I()->score, 120);
    EXPECT_EQ(Score::I()->lifetimeScore, 900);
    EXPECT_EQ(Score::I()->lifetimeOfflineBonus, 30);
    // The profile's fields are stored here and read back by the profile itself.
    EXPECT_EQ(SaveManager::LoadIfExists<std::string>(SaveManager::PLAYER_COUNTRY, ""),
              "United-States");
}

// Two records share a platform. Rice is in both, and the first one's 1 beats the 9; Fish is just
// in the second, so the search goes on and finds 2. The supply level is different: it is taken
// from the first record of the platform, which has none, so the 7 is not used.
TEST_F(SaveManagerTest, TheFirstProcessorRecordHoldingTheTagWins) {
    WriteRaw(SavePath(), R"({"RESOURCE_PROCESSOR_LEVELS": [
        {"platformType": "Sushi", "resourceProcessors": {"Rice": 1}},
        {"platformType": "Sushi", "resourceProcessors": {"Fish": 2, "Rice": 9},
         "resourceSupplyLevel": 7}]})");
    SaveManager* manager = SaveManager::I();
    EXPECT_EQ(manager->LoadResourceProcessorLevel(PlatformType::Sushi, "Rice"), 1);
    EXPECT_EQ(manager->LoadResourceProcessorLevel(PlatformType::Sushi, "Fish"), 2);
    EXPECT_EQ(manager->LoadResourceSupplyLevel(PlatformType::Sushi), 0);  // the first record's
}

// Each record is damaged in its own way: a list in place of a map, a number in place of a platform
// name, an unknown platform, text that is no date. In the worker levels the bad entry alone is
// dropped, so Fish keeps its 2.
TEST_F(SaveManagerTest, DamagedRecordsKeepTheirDefaults) {
    WriteRaw(SavePath(), R"({"unlockedWaiters": [1, 2], "burgerPlatformDatas": {"platformType": 4},
        "RESOURCE_WORKERS_LEVELS": {"Tacos": 3, "Fish": 2}, "lastQuitTime": "yesterday"})");
    // Has to exist before the manager, because the messages are written while it loads.
    engine::LogCapture log;
    SaveManager* manager = SaveManager::I();
    EXPECT_EQ(manager->unlockedWaiters.size(), 10u);
    EXPECT_FALSE(manager->burgerPlatformData);
    EXPECT_EQ(manager->LoadResourceWorkerLevel(PlatformType::Fish), 2);
    EXPECT_EQ(manager->lastQuitTime, engine::Clock::Now());
    EXPECT_TRUE(log.Contains("unlockedWaiters"));
    EXPECT_TRUE(log.Contains("Tacos"));
}

struct LevelNumberCase {
    const char* name;
    // Empty means that no file is written at all.
    std::optional<int> stored;
    int levelIndex;
    bool skipTutorial;
};

void PrintTo(const LevelNumberCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveManagerLevelNumberTest : public SaveManagerTest,
                                   public ::testing::WithParamInterface<LevelNumberCase> {};

// The level and the tutorial switch are static, so they can be read without keeping the manager.
TEST_P(SaveManagerLevelNumberTest, TheStoredNumberSetsTheLevelAndTheTutorial) {
    const LevelNumberCase& c = GetParam();
    if (c.stored) WriteRaw(SavePath(), json{{"levelBasedLevelNumber", *c.stored}}.dump());
    engine::LogCapture log;
    SaveManager::I();
    EXPECT_EQ(LevelManager::levelIndex, c.levelIndex);
    EXPECT_EQ(Tutorial::skipTutorial, c.skipTutorial);
    // The logged line shows 1 for both stored numbers used here, and does not appear when nothing
    // is stored.
    EXPECT_EQ(log.Contains("Level manager current level: 1"), c.stored.has_value());
}

// Five and six lie on the two sides of the limit at which the tutorial is skipped.
INSTANTIATE_TEST_SUITE_P(Numbers, SaveManagerLevelNumberTest,
                         ::testing::Values(LevelNumberCase{"Absent", std::nullopt, 1, false},
                                           LevelNumberCase{"Five", 5, 5, false},
                                           LevelNumberCase{"Six", 6, 6, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Typed operations ----

struct FlagCase {
    // A pair of calls to write and read one flag, and the key they must use. The reader takes a
    // const manager, so it cannot change what it checks.
    const char* name;
    std::function<void(SaveManager&)> save;
    std::function<bool(const SaveManager&)> load;
    const char* key;  // "" when nothing is stored
};

void PrintTo(const FlagCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveManagerFlagTest : public SaveManagerTest,
                            public ::testing::WithParamInterface<FlagCase> {};

// Compares the whole file, not one key, so a flag written under a second key, or any other record
// saved along with it, fails the test. No Save() is called: the flag has to reach the disk by
// itself.
TEST_P(SaveManagerFlagTest, EachValueHasItsOwnKey) {
    const FlagCase& c = GetParam();
    SaveManager* manager = SaveManager::I();
    EXPECT_FALSE(c.load(*manager));
    c.save(*manager);
    const json file = FileJson();
    // A value without a key must leave no trace: the file is missing or an empty object, and the
    // flag still reads as false.
    if (*c.key == '\0') {
        EXPECT_TRUE(file.is_null() || file.empty()) << file;
        EXPECT_FALSE(c.load(*manager));
    } else {
        EXPECT_EQ(file, json({{c.key, true}}));
        EXPECT_TRUE(c.load(*manager));
    }
}

// The lambdas capture the land by value because the case is kept and run long after this function
// has returned.
FlagCase Land(const char* name, LandType land, const char* key) {
    return {name, [land](SaveManager& m) { m.SaveUnlockNewLand(land); },
            [land](const SaveManager& m) { return m.LoadNewLand(land); }, key};
}
// Same pattern as Land, for the kiosk calls.
FlagCase Kiosk(const char* name, KioskStyle style, const char* key) {
    return {name, [style](SaveManager& m) { m.SaveKioskUnlock(style); },
            [style](const SaveManager& m) { return m.LoadKioskUnlock(style); }, key};
}
// Same pattern as Land, for the first use of a boost.
FlagCase Boost(const char* name, BoostStyle style, const char* key) {
    return {name, [style](SaveManager& m) { m.SaveFirstBoost(style); },
            [style](const SaveManager& m) { return m.LoadFirstBoost(style); }, key};
}

// Some lands have no flag of their own and carry an empty key, as do the numbers 3 and -1, which
// are cast to styles that do not exist. They make sure that an unmatched value ends in no write
// instead of a wrong key.
INSTANTIATE_TEST_SUITE_P(
    Flags, SaveManagerFlagTest,
    ::testing::Values(Land("BBQLand", LandType::BBQLand, "bbqLandUnlocked"),
                      Land("WineLand", LandType::WineLand, "wineLandUnlocked"),
                      Land("BurgerLand", LandType::BurgerLand, ""),
                      Land("RivalLand", LandType::RivalLand, ""),
                      Kiosk("Hotdog", KioskStyle::Hotdog, "hotdogKioskUnlock"),
                      Kiosk("Donut", KioskStyle::Donut, "donutKioskUnlock"),
                      Kiosk("Icecream", KioskStyle::Icecream, "icecreamKioskUnlock"),
                      Kiosk("KioskOutOfRange", static_cast<KioskStyle>(3), ""),
                      Boost("Magnet", BoostStyle::Magnet, "MAGNET_BOOST_FIRST"),
                      Boost("GoldenBurger", BoostStyle::GoldenBurger, "GOLDEN_BURGER_BOOST_FIRST"),
                      Boost("Chest", BoostStyle::Chest, "CHEST_BOOST_FIRST"),
                      Boost("Speed", BoostStyle::Speed, "SPEED_BOOST_FIRST"),
                      Boost("BoostOutOfRange", static_cast<BoostStyle>(-1), ""),
                      FlagCase{"MenuBoard", [](SaveManager& m) { m.SaveMenuBoardUpgradeClick(); },
                               [](const SaveManager&) {
                                   // The menu board flag is read through the general loader with a
                                   // default of false, as the other cases use typed loaders.
                                   return SaveManager::LoadIfExists(
                                       SaveManager::MENU_BOARD_UPGRADE_CLICKED, false);
                               },
                               "menuBoardUpgradeClicked"}),
    [](const auto& info) { return std::string(info.param.name); });

// A second price for the same tag replaces the first, 80 over 120, and the tag is still listed
// once. The file holds just these three keys, since no full save has run.
TEST_F(SaveManagerTest, PricesAndPortalKeysAreStoredAtOnce) {
    SaveManager* manager = SaveManager::I();
    EXPECT_EQ(manager->LoadPrice("Table_3"), 0);
    manager->SavePrice("Table_3", 120);
    manager->SavePrice("Table_3", 80);
    manager->SavePortalKeyCount(4);
    manager->SavePortalRemainingKeys(1);
    EXPECT_EQ(manager->LoadPrice("Table_3"), 80);
    EXPECT_EQ(manager->savedPriceObjects, std::vector<std::string>{"Table_3"});
    EXPECT_EQ(FileJson(), json({{"Table_3", 80}, {"portalKey", 4}, {"portalRemainingKeys", 1}}));
}

// ---- When saves happen ----

TEST_F(SaveManagerTest, AutosaveEverySixtySecondsOfGameTime) {
    StartedManager();
    // The save time is written by full saves, so its presence shows that one has happened. At 59
    // seconds it must be missing; 1.5 seconds more makes 60.5 and passes the limit.
    Step(59.0f);
    EXPECT_FALSE(FileJson().contains("lastQuitTime"));
    Step(1.5f);
    EXPECT_TRUE(FileJson().contains("lastQuitTime"));

    // The old file is removed so that any file found at the end must come from the second run.
    std::remove(SavePath().c_str());
    Restart();
    StartedManager();
    // Game time stands still at scale 0, so even 120 seconds of stepping must not add up to an
    // autosave.
    engine::Time::timeScale = 0.0f;  // out of focus
    Step(120.0f);
    EXPECT_FALSE(ReadRaw(SavePath()));
}

// Round 0 resumes, round 1 pauses and round 2 quits. The scores 10, 11 and 12 differ, so a value
// left from an earlier round could not pass.
TEST_F(SaveManagerTest, PauseAndQuitSaveButResumeDoesNot) {
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        StartedManager();
        Score::I()->score = 10 + kind;
        if (kind == 0) engine->SetApplicationPause(false);
        if (kind == 1) engine->SetApplicationPause(true);
        if (kind == 2) engine->Quit();
        const json file = FileJson();
        if (kind == 0)
            EXPECT_TRUE(file.is_null());
        else
            EXPECT_EQ(file.at("score"), 10 + kind);
        Restart();
        // Deleted after the restart, so that the next round starts without a file.
        std::remove(SavePath().c_str());
    }
}

// The wallet shows its gain in small steps from 100 up to 600. A save halfway must hold the final
// 600, or quitting during the count would lose money.
TEST_F(SaveManagerTest, ASaveDuringACountUpHoldsTheWholeAmount) {
    SaveManager* manager = StartedManager();
    Score* wallet = Score::I();
    wallet->score = 100;
    wallet->ChestBoostScoreIncrease(500);
    Step(0.2f);
    // Makes sure the count is still under way; if it had finished, the save below would prove
    // nothing.
    ASSERT_LT(wallet->score, 600);
    manager->Save();
    EXPECT_EQ(FileJson().at("score"), 600);
    EXPECT_EQ(FileJson().at("lifetimeScore"), 500);
}

TEST_F(SaveManagerTest, AProcessKilledDuringASaveLeavesThePreviousSave) {
    // Forked, so the killed save works on this test's own folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    SaveManager* manager = StartedManager();
    Score::I()->score = 111;
    manager->Save();
    // Kept as raw text, so the comparison after the kill covers the file byte for byte.
    const auto before = ReadRaw(SavePath());
    ASSERT_TRUE(before);

    Score::I()->score = 222;
    // The child is a copy of this thread alone: the disk writer's thread,
    // started by the save above, must hold nothing (no lock of its own, none
    // of the allocator's) that the child would wait on forever.
    engine::Files::FlushToDisk();
    // The statement runs in the child process, so the hook is never set in this one. Exit code 7
    // shows that the child got as far as the rename and died there, with the new contents written
    // but not yet in place.
    EXPECT_EXIT(
        {
            engine::Files::SetBeforeRenameHook(
                [](const std::string&, const std::string&) { _exit(7); });
            manager->Save();
        },
        ::testing::ExitedWithCode(7), "");

    EXPECT_EQ(ReadRaw(SavePath()), before);
    // The restart drops the unsaved 222, and the new run has to find the 111 of the last complete
    // save.
    Restart();
    StartedManager();
    EXPECT_EQ(Score::I()->score, 111);
}

// ---- The level change ----

struct LevelChangeCase {
    // The complete file before the level change and the complete file expected after it.
    const char* name;
    json before;
    json after;
};

void PrintTo(const LevelChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class SaveManagerLevelChangeTest : public SaveManagerTest,
                                   public ::testing::WithParamInterface<LevelChangeCase> {};

// These four are expected in the new file even when the old one had none of them.
const json kFalseBoosts = {{"MAGNET_BOOST_FIRST", false},
                           {"GOLDEN_BURGER_BOOST_FIRST", false},
                           {"CHEST_BOOST_FIRST", false},
                           {"SPEED_BOOST_FIRST", false}};

// Takes the base by value, so the shared constants stay unchanged. Keys in extra replace equal
// ones: adding a true chest flag to kFalseBoosts turns its false into true.
json With(json base, const json& extra) {
    base.update(extra);
    return base;
}

TEST_P(SaveManagerLevelChangeTest, TheNewFileHoldsExactlyTheKeptKeys) {
    const LevelChangeCase& c = GetParam();
    // Written before the manager is created, since creating it loads the file.
    WriteRaw(SavePath(), c.before.dump());
    SaveManager::I()->ClearAllDataBeforeNextLevel();
    // Compares whole documents, so a key left over from the old level fails just as a lost one
    // does.
    EXPECT_EQ(FileJson(), c.after);
}

// Wallet, portal, platform, price and land keys, all of which must go, and the scene style, which
// must stay.
const json kPlayedLevel = {{"score", 500},
                           {"lifetimeScore", 9000},
                           {"portalKey", 5},
                           {"burgerPlatformDatas", {{"platformType", "Burger"}}},
                           {"Table_3", 12},
                           {"bbqLandUnlocked", true},
                           {"SceneOptionsActiveType", "landBasedLevels"}};

// The level number goes up by one, 3 to 4 and 7 to 8, and a missing number counts as 1 and gives
// 2. Boost flags are written whether true or false, but the menu flag is kept only when true.
// Without a stored style the new file says "singleLevel".
INSTANTIATE_TEST_SUITE_P(
    Files, SaveManagerLevelChangeTest,
    ::testing::Values(
        LevelChangeCase{"WithoutALevelNumber", kPlayedLevel,
                        With(kFalseBoosts, {{"levelBasedLevelNumber", 2},
                                            {"SceneOptionsActiveType", "landBasedLevels"}})},
        LevelChangeCase{"FromLevelThree",
                        With(kPlayedLevel, {{"levelBasedLevelNumber", 3},
                                            {"CHEST_BOOST_FIRST", true},
                                            {"menuBoardUpgradeClicked", true}}),
                        With(kFalseBoosts, {{"levelBasedLevelNumber", 4},
                                            {"SceneOptionsActiveType", "landBasedLevels"},
                                            {"CHEST_BOOST_FIRST", true},
                                            {"menuBoardUpgradeClicked", true}})},
        LevelChangeCase{
            "AnUnsetMenuFlagIsNotKept", With(kPlayedLevel, {{"menuBoardUpgradeClicked", false}}),
            With(kFalseBoosts,
                 {{"levelBasedLevelNumber", 2}, {"SceneOptionsActiveType", "landBasedLevels"}})},
        LevelChangeCase{"AMissingStyleIsASingleLevel",
                        {{"levelBasedLevelNumber", 7}},
                        With(kFalseBoosts, {{"levelBasedLevelNumber", 8},
                                            {"SceneOptionsActiveType", "singleLevel"}})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveManagerTest, NoSaveReachesTheFreshFileUntilTheNextLevelLoads) {
    engine::SceneManager::Register(0, "boot", [](const engine::Scene&) {});
    // The next scene brings its own manager, as the old one belongs to the level being left.
    engine::SceneManager::Register(1, "next level", [](const engine::Scene&) {
        engine::GameObject::Create("Managers")->AddComponent<SaveManager>();
    });
    WriteRaw(SavePath(), kPlayedLevel.dump());
    SaveManager* manager = StartedManager();
    // Turns empty once the object is destroyed, which a raw pointer would not show.
    const engine::Ref<SaveManager> old(manager);
    manager->unlockedWaiters[PlatformType::Burger][0] = true;
    Score::I()->score = 500;

    // From here on the old manager still exists with the old level's data in memory, and one write
    // from it would put that data into the new level's file.
    manager->ClearAllDataBeforeNextLevel();
    // The portal empties the wallet and stores that directly.
    Score::I()->score = 0;
    engine::SaveFile().Save(SaveManager::SCORE, 0);
    // Taken after the wallet's direct write, so it is the exact state the following calls must
    // leave alone.
    const json fresh = FileJson();
    ASSERT_EQ(fresh.at("score"), 0);

    // Tries the ways a save can start: directly, through a price, through the upgrade levels, by a
    // pause and by the timer, whose 61 seconds pass the 60-second interval.
    manager->Save();
    manager->SavePrice("Table_3", 40);
    manager->SaveUpgradeLevels();
    engine->SetApplicationPause(true);
    Step(61.0f);  // an autosave tick
    EXPECT_EQ(FileJson(), fresh);

    // The checks wait one frame, so that the old scene's objects are gone and the new manager is
    // there.
    engine::SceneManager::LoadScene(1);
    engine->Step(1 / 60.f);
    // The allocator may hand the new manager the old one's address.
    ASSERT_FALSE(old);
    SaveManager* next = SaveManager::I();
    // Set in the old manager after loading and never written, so it must not show up in the next
    // level.
    EXPECT_FALSE(next->unlockedWaiters.at(PlatformType::Burger)[0]);
    // The block ends with the old manager: the new one writes again, and the level number 2 from
    // the fresh file is still there.
    next->Save();
    EXPECT_TRUE(FileJson().contains("lastQuitTime"));
    EXPECT_EQ(FileJson().at("levelBasedLevelNumber"), 2);
    EXPECT_EQ(FileJson().at("unlockedWaiters").at("Burger").at(0), false);
}

}  // namespace

namespace {

// Numbers in the save file that do not fit their fields: the record reads as
// its default with one line naming the key, and the rest of the file loads.
TEST_F(SaveManagerTest, NumbersThatDoNotFitKeepTheirDefaults) {
    // One damaged record and the key that the log has to name for it.
    struct Case {
        const char* name;
        const char* file;
        const char* logged;
    };
    // 1e10 is above 2147483647, the largest 32-bit integer, so it cannot be stored in the field.
    // The value 2.5 would fit if cut to 2, but has to be refused as well.
    const Case cases[] = {
        {"worker level", R"({"RESOURCE_WORKERS_LEVELS": {"Burger": 1e10}})",
         "RESOURCE_WORKERS_LEVELS"},
        {"part index", R"({"burgerPlatformDatas": {"UnlockedParts": [{"partIndex": 1e10}]}})",
         "burgerPlatformDatas"},
        {"processor level", R"({"RESOURCE_PROCESSOR_LEVELS": [{"resourceProcessors": {"bun": 1e10}}]})",
         "RESOURCE_PROCESSOR_LEVELS"},
        {"fractional worker level", R"({"RESOURCE_WORKERS_LEVELS": {"Burger": 2.5}})",
         "RESOURCE_WORKERS_LEVELS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adds a good score in front of the damaged record. Skipping the first character drops the
        // record's own opening brace, so {"score": 75, and the rest join into one valid object.
        WriteRaw(SavePath(), R"({"score": 75, )" + std::string(c.file + 1));
        engine::LogCapture log;
        SaveManager* manager = StartedManager();
        // All three records are checked in each round, so damage to one must not produce a wrong
        // value in another.
        EXPECT_EQ(manager->LoadResourceWorkerLevel(PlatformType::Burger), 0);
        EXPECT_FALSE(manager->burgerPlatformData);
        EXPECT_EQ(manager->LoadResourceProcessorLevel(PlatformType::Burger, "bun"), 0);
        EXPECT_EQ(Score::I()->score, 75) << "the rest of the file still loads";
        EXPECT_TRUE(log.Contains(c.logged));
        // Manager and wallet are both removed, and a frame is run to complete it, so that the next
        // round creates new ones which load the next file.
        engine::Destroy(manager->gameObject);
        engine::Destroy(Score::I()->gameObject);
        engine->Step(1 / 60.f);
    }
}

// Payment upgrades use -1 for not bought, which keeps it apart from level 0, while the worker and
// processor levels above fall back to 0. The stored form is a list of pairs of land name and
// level.
TEST_F(SaveManagerTest, AnUpgradeLevelBeyond32BitsReadsAsNotBought) {
    WriteRaw(SavePath(), R"({"CUSTOMER_PAYMENT_UPGRADE_LEVEL": [["BurgerLand", 1e10]]})");
    engine::LogCapture log;
    EXPECT_EQ(UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(LandType::BurgerLand), -1);
    EXPECT_TRUE(log.Contains("CUSTOMER_PAYMENT_UPGRADE_LEVEL"));
}

}  // namespace
