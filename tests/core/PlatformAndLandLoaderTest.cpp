/*
 * Checks when bought platform tiles reopen after a start, and how two remote documents are read.
 * The first suite builds the loader, its tiles and their save keys inside one build scope, then
 * steps the engine and notes when each tile reports itself unlocked. The second suite puts JSON
 * text into RemoteConfig and reads it back through two static functions of the loader. Both suites
 * are driven by tables of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PurchaseFixture.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/purchase/PlatformAndLandLoader.h"
#include "platform/SaveFile.h"
#include "platform/Time.h"
#include "sdk/RemoteConfig.h"

namespace {

using purchase_test::PurchaseTest;

// Tile i of a case takes kTypes[i], so a case can list at most four tiles.
const PlatformType kTypes[] = {PlatformType::Sushi, PlatformType::Cafe, PlatformType::Pizza,
                               PlatformType::Fish};

struct ReopenCase {
    const char* name;
    std::vector<bool> bought;     // per tile, in list order
    // Needs one entry for each true in bought. With {false, true, true} the pair {1.2, 2.2}
    // belongs to the second and third tiles.
    std::vector<double> opensAt;  // game seconds after the start, per bought tile
};

void PrintTo(const ReopenCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformAndLandLoaderTest : public PurchaseTest,
                                  public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(PlatformAndLandLoaderTest, ReopensBoughtTilesWithTheirPauses) {
    const ReopenCase& c = GetParam();
    int events = 0;
    NewPlatformUnlock::onPlatformUnlocked.Subscribe([&](PlatformType) { ++events; });
    std::vector<NewPlatformUnlock*> tiles;
    PlatformAndLandLoader* loader = nullptr;
    {
        engine::Engine::BuildScope scope;
        loader = engine::GameObject::Create("Loader")->AddComponent<PlatformAndLandLoader>();
        for (std::size_t i = 0; i < c.bought.size(); ++i) {
            auto* tile = engine::GameObject::Create("Tile")->AddComponent<NewPlatformUnlock>();
            tile->platformType = kTypes[i];
            tile->shopPart = engine::GameObject::Create(EnumName(kTypes[i]) + "Platform");
            // Starts hidden, so a bought tile passes the later check only if reopening switched
            // its part on.
            tile->shopPart->SetActive(false);
            if (c.bought[i])
                engine::SaveFile().Save(EnumName(kTypes[i]), false);  // only the key counts
            tiles.push_back(tile);
            loader->platformUnlocks.push_back(tile);
        }
    }
    const double start = engine::Time::time;
    // -1 marks a tile not seen open yet. The loop writes only over a negative value, so the first
    // opening time is kept.
    std::vector<double> opened(tiles.size(), -1.0);
    // 800 steps of 0.005 make 4 seconds, well past the latest expected opening at 2.4, which
    // leaves an unbought tile time to show that it opens wrongly.
    for (int frame = 0; frame < 800; ++frame) {
        engine->Step(0.005f);
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (opened[i] < 0 && tiles[i]->IsUnlocked()) opened[i] = engine::Time::time - start;
    }
    std::vector<double> got;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(opened[i] >= 0, c.bought[i]) << "tile " << i;
        EXPECT_EQ(tiles[i]->shopPart->ActiveSelf(), c.bought[i]) << "tile " << i;
        if (opened[i] >= 0) got.push_back(opened[i]);
    }
    // Stops the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(got.size(), c.opensAt.size());
    for (std::size_t i = 0; i < got.size();
         ++i)  // Each wait resumes on the first frame after it ends.
        EXPECT_NEAR(got[i], c.opensAt[i], 0.03) << i;
    // Reopening saved tiles is not a purchase, so the unlock event must stay silent even when
    // tiles opened.
    EXPECT_EQ(events, 0);
}

// The first bought tile opens at 1.2 wherever it stands, so unbought tiles before it add no wait.
// The gap after the first tile is 0.2 (1.2 to 1.4), and after the second it is 1.0 (1.4 to 2.4, or
// 1.2 to 2.2).
INSTANTIATE_TEST_SUITE_P(
    Saves, PlatformAndLandLoaderTest,
    ::testing::Values(ReopenCase{"NothingBought", {false, false, false}, {}},
                      ReopenCase{"OnlyTheThird", {false, false, true}, {1.2}},
                      ReopenCase{"FirstAndSecond", {true, true, false}, {1.2, 1.4}},
                      ReopenCase{
                          "FirstSecondAndFourth", {true, true, false, true}, {1.2, 1.4, 2.4}},
                      ReopenCase{"SecondAndThird", {false, true, true}, {1.2, 2.2}},
                      ReopenCase{"NoTiles", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LimitCase {
    const char* name;
    const char* limitDocument;   // "PlatformExtendLimit", null: absent
    const char* countsDocument;  // "LevelBasedExtendCounts", null: absent
    PlatformType type;
    int limit;
    int levelBasedCount;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << c.name;
}

class PlatformExtendLimitTest : public PurchaseTest,
                                public ::testing::WithParamInterface<LimitCase> {};

TEST_P(PlatformExtendLimitTest, ReadsTheRemoteDocuments) {
    const LimitCase& c = GetParam();
    if (c.limitDocument)
        RemoteConfig::GetInstance().SetValue("PlatformExtendLimit", c.limitDocument);
    if (c.countsDocument)
        RemoteConfig::GetInstance().SetValue("LevelBasedExtendCounts", c.countsDocument);
    EXPECT_EQ(PlatformAndLandLoader::GetRemoteConfigForExtendLimit(c.type), c.limit);
    EXPECT_EQ(PlatformAndLandLoader::GetLevelBasedExtendCount(c.type), c.levelBasedCount);
}

constexpr const char* kLimits =
    R"({"value": {"burgerExtendLimit": 4, "cafeExtendLimit": 2, "bakeryExtendLimit": 9}})";
// Cafe is listed twice on purpose: the expected count is 3, from the first entry.
constexpr const char* kCounts =
    R"({"value": [{"platformType": "Cafe", "extendCount": 3}, {"platformType": "Cafe", "extendCount": 5}]})";

// A type without a limit field gets 0. A type without a count entry gets 7, whether the whole
// document is absent or merely has no row for it, as for Burger.
INSTANTIATE_TEST_SUITE_P(
    Documents, PlatformExtendLimitTest,
    ::testing::Values(LimitCase{"Absent", nullptr, nullptr, PlatformType::Burger, 0, 7},
                      LimitCase{"Burger", kLimits, kCounts, PlatformType::Burger, 4, 7},
                      LimitCase{"CafeFirstCountWins", kLimits, kCounts, PlatformType::Cafe, 2, 3},
                      LimitCase{"Bakery", kLimits, nullptr, PlatformType::Bakery, 9, 7},
                      LimitCase{"RivalHasNoField", kLimits, kCounts, PlatformType::RivalFish, 0,
                                7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
