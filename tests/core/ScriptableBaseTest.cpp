/*
 * Checks how settings assets combine their own rows with remote ones, and how asset files are
 * found, read and kept. Small row and asset types defined here stand in for real settings; their
 * type names build the remote keys and the file names, so each test sets a name or value before
 * the lookup that uses it. The first half covers lookups by level, merged lists and whole-list
 * replacement. The second half loads assets from a test folder and follows which object a repeated
 * load returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CoreFixture.h"
#include "core/ScriptableBase.h"
#include "platform/Log.h"
#include "sdk/RemoteConfig.h"

namespace {

using core_test::CoreTest;

struct PickupRow {
    // This is the second part of a remote key: TableKey joins the asset's type name and this one
    // with a dot.
    static constexpr std::string_view TypeName = "FasterFoodPickup";
    int buyPrice = 0;
    float effect = 0.0f;
};
// The macro writes the JSON conversion for the row. A field missing from the JSON takes its value
// from a default-built row, so it does not cause an error.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PickupRow, buyPrice, effect)

struct ExtraPayRow {
    static constexpr std::string_view TypeName = "ExtraPay";
    int buyPrice = 0;
    int extraPay = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ExtraPayRow, buyPrice, extraPay)

// Five rows each, priced 100 + level.
class Upgrades : public ScriptableBase {
public:
    // The view points into typeName, so a test can change the asset's type, but an earlier view
    // must not be used after that change.
    std::string_view AssetTypeName() const override { return typeName; }
    std::string typeName = "PlayerUpgrades";
    std::vector<PickupRow> pickups;
    std::vector<ExtraPayRow> extraPays;

    Upgrades() {
        for (int i = 0; i < 5; ++i) {
            pickups.push_back({100 + i, 0.1f * float(i)});
            extraPays.push_back({100 + i, i});
        }
    }
    // Here the asset's own list sets how many levels exist, and a remote row can only replace one
    // of them.
    PickupRow Pickup(int level) const { return RowForLevel(pickups, level); }
    // Here a usable remote list also sets the number of levels, so it can add or remove some.
    ExtraPayRow ExtraPay(int level) const { return RowForLevelRemoteSized(extraPays, level); }
};

struct RowCase {
    const char* name;
    const char* assetType;
    // Picks ExtraPay when true and Pickup when false, and with it the rule for the number of
    // levels.
    bool remoteSized;
    std::optional<std::string> remote;
    // Expected buyPrice per level from -1 to 6.
    std::vector<int> prices;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

const char* kTwoRemotePickups = R"({"value": [{"buyPrice": 900}, {"buyPrice": 901}]})";
// The second row leaves out extraPay on purpose, so a test can see where the missing value comes
// from.
const char* kTwoRemoteExtraPays =
    R"({"value": [{"buyPrice": 900, "extraPay": 7}, {"buyPrice": 901}]})";
// These rows set only buyPrice, which both row types have, so the same text serves both kinds of
// lookup.
const char* kSevenRemoteExtraPays = R"({"value": [{"buyPrice": 900}, {"buyPrice": 901},
    {"buyPrice": 902}, {"buyPrice": 903}, {"buyPrice": 904}, {"buyPrice": 905},
    {"buyPrice": 906}]})";

using ScriptableBaseTest = CoreTest;

class ScriptableBaseRowTest : public CoreTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ScriptableBaseRowTest, RemoteRowsOverrideByLevel) {
    const RowCase& c = GetParam();
    Upgrades asset;
    // The name must be set before TableKey is called, because the key is built from it.
    asset.typeName = c.assetType;
    const std::string key =
        c.remoteSized ? asset.TableKey<ExtraPayRow>() : asset.TableKey<PickupRow>();
    if (c.remote) RemoteConfig::GetInstance().SetValue(key, *c.remote);
    // The range runs from one below the first row to level 6, the last row of the seven-row remote
    // list and two past the asset's five rows.
    for (int level = -1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        const int price =
            c.remoteSized ? asset.ExtraPay(level).buyPrice : asset.Pickup(level).buyPrice;
        // Levels start at -1, so the expected price for a level sits one place further on: level 0
        // is prices[1].
        EXPECT_EQ(price, c.prices[static_cast<std::size_t>(level + 1)]);
    }
}

// A price of 0 is the default row, given for a level that does not exist. With two remote rows,
// the plain lookup returns 900 and 901 and then goes on with the asset's 102, while the
// remote-sized one returns 0 from level 2 on. With seven, the plain lookup still ends after level
// 4 and the remote-sized one reaches 906. A damaged list is treated like an absent one.
INSTANTIATE_TEST_SUITE_P(Tables, ScriptableBaseRowTest,
                         ::testing::Values(RowCase{"AbsentListUsesTheAsset",
                                                   "PlayerUpgrades",
                                                   false,
                                                   std::nullopt,
                                                   {0, 100, 101, 102, 103, 104, 0, 0}},
                                           RowCase{"ShortListOverridesItsRowsOnly",
                                                   "PlayerUpgrades",
                                                   false,
                                                   kTwoRemotePickups,
                                                   {0, 900, 901, 102, 103, 104, 0, 0}},
                                           RowCase{"LongListAddsNoLevels",
                                                   "PlayerUpgrades",
                                                   false,
                                                   kSevenRemoteExtraPays,
                                                   {0, 900, 901, 902, 903, 904, 0, 0}},
                                           RowCase{"DamagedListUsesTheAsset",
                                                   "PlayerUpgrades",
                                                   false,
                                                   "[{\"buyPrice\": 900}",
                                                   {0, 100, 101, 102, 103, 104, 0, 0}},
                                           RowCase{"RemoteSizedAbsentUsesTheAsset",
                                                   "CustomerUpgrades",
                                                   true,
                                                   std::nullopt,
                                                   {0, 100, 101, 102, 103, 104, 0, 0}},
                                           RowCase{"RemoteSizedShortListRemovesLevels",
                                                   "CustomerUpgrades",
                                                   true,
                                                   kTwoRemoteExtraPays,
                                                   {0, 900, 901, 0, 0, 0, 0, 0}},
                                           RowCase{"RemoteSizedLongListAddsLevels",
                                                   "CustomerUpgrades",
                                                   true,
                                                   kSevenRemoteExtraPays,
                                                   {0, 900, 901, 902, 903, 904, 905, 906}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptableBaseTest, KeysAndRemoteFields) {
    Upgrades asset;
    EXPECT_EQ(asset.TableKey<PickupRow>(), "PlayerUpgrades.FasterFoodPickup");
    asset.typeName = "CustomerUpgrades";
    EXPECT_EQ(asset.TableKey<ExtraPayRow>(), "CustomerUpgrades.ExtraPay");
    RemoteConfig::GetInstance().SetValue("CustomerUpgrades.ExtraPay", kTwoRemoteExtraPays);
    // A remote row's missing field is the row type's default, not the asset's.
    auto second = asset.GetRemoteValueForLevel<ExtraPayRow>(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->extraPay, 0);
    // Row 0 must exist for this direct access; the remote list set above provides it.
    EXPECT_EQ(asset.GetRemoteValueForLevel<ExtraPayRow>(0)->extraPay, 7);
    // Levels outside the remote list give an empty result and not a default row, so a caller can
    // tell a missing row from one full of zeros.
    EXPECT_FALSE(asset.GetRemoteValueForLevel<ExtraPayRow>(2));
    EXPECT_FALSE(asset.GetRemoteValueForLevel<ExtraPayRow>(-1));
}

// Remote values replace local ones position by position, and the local length decides where to
// stop: {10} over {1, 2, 3} gives {10, 2, 3}, and an empty local list stays empty whatever the
// remote one holds.
TEST_F(ScriptableBaseTest, CombinedListKeepsTheLocalLength) {
    const struct {
        std::vector<int> remote, local, combined;
    } cases[] = {{{10, 20, 30, 40}, {1, 2}, {10, 20}},
                 {{10}, {1, 2, 3}, {10, 2, 3}},
                 {{}, {1, 2}, {1, 2}},
                 {{10, 20}, {}, {}}};
    for (const auto& c : cases) {
        // Separate copies are passed in, so the later comparisons with the case can show that the
        // call left both lists unchanged.
        const auto remote = c.remote;
        const auto local = c.local;
        EXPECT_EQ(ScriptableBase::GetCombinedList(remote, local), c.combined);
        EXPECT_EQ(remote, c.remote);
        EXPECT_EQ(local, c.local);
    }
}

TEST_F(ScriptableBaseTest, JsonListNeverHandsOutTheAssetsList) {
    Upgrades asset;
    auto fallback = asset.GetRemoteValueJSONList<PickupRow>("BurgerPickups", asset.pickups);
    ASSERT_EQ(fallback.size(), 5u);
    // Changing and clearing the returned list must not reach the asset, whose five rows and first
    // price are checked afterwards.
    fallback[0].buyPrice = -1;
    fallback.clear();
    EXPECT_EQ(asset.pickups.size(), 5u);
    EXPECT_EQ(asset.pickups[0].buyPrice, 100);

    RemoteConfig::GetInstance().SetValue("BurgerPickups", kTwoRemotePickups);
    auto remote = asset.GetRemoteValueJSONList<PickupRow>("BurgerPickups", asset.pickups);
    // A remote list replaces the fallback as a whole here: two rows come back, with none of the
    // asset's five filling the end, unlike the lookup by level.
    ASSERT_EQ(remote.size(), 2u);
    EXPECT_EQ(remote[1].buyPrice, 901);
}

// ---- Loading settings assets from files ----

class Pricing : public ScriptableBase {
public:
    // The default load uses this as the file name, so the asset is read from
    // settings/PricingSettings.json in the assets folder.
    std::string_view AssetTypeName() const override { return "PricingSettings"; }
    // The declared values are what a caller gets when the file is missing or cannot be read.
    int tablePrice = 25;
    std::vector<int> waiterPrices = {1, 2};
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Pricing, tablePrice, waiterPrices)

struct AssetFileCase {
    const char* name;
    std::optional<std::string> file;  // none: no file
    int tablePrice;
    std::vector<int> waiterPrices;
    // True when the load must report a problem. A file that only lacks a field is not one.
    bool logged;
};

void PrintTo(const AssetFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptableBaseLoadTest : public CoreTest,
                               public ::testing::WithParamInterface<AssetFileCase> {};

TEST_P(ScriptableBaseLoadTest, ReadsTheAssetFileOrKeepsTheDeclaredValues) {
    const AssetFileCase& c = GetParam();
    // The folder has to be set before the load, which looks there for the file.
    ScriptableBase::SetAssetsFolder(dir + "/assets");
    if (c.file) WriteRaw(dir + "/assets/settings/PricingSettings.json", *c.file);
    // The capture starts before the load so that it catches a message written while reading.
    engine::LogCapture log;
    auto asset = ScriptableBase::Load<Pricing>();
    // A failed load still has to return an object. Stopping here keeps the lines below from
    // reading through a null pointer.
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->tablePrice, c.tablePrice);
    EXPECT_EQ(asset->waiterPrices, c.waiterPrices);
    // The count is compared exactly, so a problem reported twice fails as well.
    EXPECT_EQ(log.Count("Settings asset 'PricingSettings'"), c.logged ? 1 : 0);
}

// Unknown fields such as "extra" are ignored, and a missing list keeps {1, 2}. No file, text that
// is not JSON and a string in place of a number all end the same way: the declared 25 and {1, 2},
// with one message.
INSTANTIATE_TEST_SUITE_P(
    Files, ScriptableBaseLoadTest,
    ::testing::Values(
        AssetFileCase{
            "Whole", R"({"tablePrice": 40, "waiterPrices": [5, 6, 7]})", 40, {5, 6, 7}, false},
        AssetFileCase{"MissingFieldKeepsItsDefault",
                      R"({"tablePrice": 40, "extra": true})",
                      40,
                      {1, 2},
                      false},
        AssetFileCase{"NoFile", std::nullopt, 25, {1, 2}, true},
        AssetFileCase{"NotJson", "tablePrice = 40", 25, {1, 2}, true},
        AssetFileCase{"WrongType", R"({"tablePrice": "forty"})", 25, {1, 2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptableBaseTest, AssetsAreSharedUntilUnloaded) {
    ScriptableBase::SetAssetsFolder(dir + "/assets");
    WriteRaw(dir + "/assets/settings/PricingSettings.json", R"({"tablePrice": 40})");
    WriteRaw(dir + "/assets/settings/SecondPricing.json", R"({"tablePrice": 60})");
    auto first = ScriptableBase::Load<Pricing>();
    // A second load returns the same object, so a change made through one holder is seen by the
    // others.
    EXPECT_EQ(ScriptableBase::Load<Pricing>(), first);
    // With a name given, the same type can be read from another file, and that asset is kept apart
    // from the type's own.
    EXPECT_EQ(ScriptableBase::Load<Pricing>("SecondPricing")->tablePrice, 60);
    ScriptableBase::UnloadAll();
    // Once everything is unloaded, the next load builds a new object even though the file has not
    // changed.
    EXPECT_NE(ScriptableBase::Load<Pricing>(), first);
    // A name may not lead out of the assets folder.
    WriteRaw(dir + "/assets/PricingSettings.json", R"({"tablePrice": 99})");
    engine::LogCapture log;
    // Followed as a path, this name would reach the file holding 99. It is refused instead, so the
    // declared 25 comes back and the refusal is logged.
    EXPECT_EQ(ScriptableBase::Load<Pricing>("../PricingSettings")->tablePrice, 25);
    EXPECT_TRUE(log.Contains("not a plain asset name"));
}

// A type's own asset is kept between loads: a change of folder through the
// environment, and another type's asset stored under the same name, must
// each be seen by the next load.
class PricingLookalike : public ScriptableBase {
public:
    // The name differs from the one in Pricing, so this type meets that asset only when a load
    // asks for "PricingSettings" by name.
    std::string_view AssetTypeName() const override { return "PricingLookalike"; }
    int tablePrice = 0;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PricingLookalike, tablePrice)

TEST_F(ScriptableBaseTest, AKeptOwnAssetFollowsTheFolderAndTheLoadedAssets) {
    WriteRaw(dir + "/first/settings/PricingSettings.json", R"({"tablePrice": 40})");
    WriteRaw(dir + "/second/settings/PricingSettings.json", R"({"tablePrice": 60})");
    // An empty folder setting lets the environment variable decide, which the rest of this test
    // depends on.
    ScriptableBase::SetAssetsFolder({});
    const char* before = std::getenv("RESTAURANT_ASSETS_DIR");
    // The text is copied at once because the pointer from getenv may stop being valid when setenv
    // changes the variable.
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("RESTAURANT_ASSETS_DIR", (dir + "/first").c_str(), 1);
    auto first = ScriptableBase::Load<Pricing>();
    EXPECT_EQ(first->tablePrice, 40);
    ::setenv("RESTAURANT_ASSETS_DIR", (dir + "/second").c_str(), 1);
    // The variable is looked at again on each load, so the new folder gives 60 although an asset
    // of this type is already kept.
    EXPECT_EQ(ScriptableBase::Load<Pricing>()->tablePrice, 60);
    ::setenv("RESTAURANT_ASSETS_DIR", (dir + "/first").c_str(), 1);
    // Going back to the first folder returns the earlier object, so loading from the second folder
    // did not push it out.
    EXPECT_EQ(ScriptableBase::Load<Pricing>(), first);

    // Another type read under the name takes the slot: the next load reads anew.
    EXPECT_EQ(ScriptableBase::Load<PricingLookalike>("PricingSettings")->tablePrice, 40);
    auto again = ScriptableBase::Load<Pricing>();
    // The value is the same 40, so only comparing the objects shows that the file was read again.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->tablePrice, 40);

    // The environment belongs to the whole process, so the earlier value, or its absence, is put
    // back for the tests that follow.
    if (saved)
        ::setenv("RESTAURANT_ASSETS_DIR", saved->c_str(), 1);
    else
        ::unsetenv("RESTAURANT_ASSETS_DIR");
    // Assets read from this test's folders are dropped, so that no later load gets one of them.
    ScriptableBase::UnloadAll();
}

}  // namespace
