/*
 * Checks how platform prices are put together from an asset and remote values, how a price is
 * picked by index, and how assets are loaded by platform type. The main suite stores a case's
 * remote texts, reads the prices from one Sushi asset, and compares them with the expected set.
 * The isLevelBased flag decides whether the platform's own keys or the shared level documents are
 * used for customer pay and for extension and table prices. The last test writes JSON asset files
 * into the test's folder.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "core/PricingSettings.h"

namespace {

using startup_test::StartupTest;

// A Sushi asset with three extension parts, four tables and the default waiters.
PricingSettings SushiAsset() {
    // Built afresh on each call, so the suite can compare an asset that has been read with an
    // untouched one.
    PricingSettings asset;
    asset.platformType = PlatformType::Sushi;
    asset.platformUnlock = 1500;
    asset.platformCustomerPay = 6;
    asset.platformVipCustomerPay = 30;
    asset.platformExtend = {500, 1000, 2000};
    asset.tableUnlock = {40, 80, 120, 160};
    asset.receptionUnlock = 300;
    return asset;
}

struct Prices {
    // Cases fill this by position, so the order matters: swapping two of the four numbers would
    // still compile.
    int unlock, pay, vipPay, reception;
    std::vector<int> extend, tables, waiters;
};

struct PricingCase {
    const char* name;
    bool levelBased;
    // Remote key to raw text, stored exactly as written, malformed values included.
    std::map<std::string, std::string> remote;
    Prices expected;
};

void PrintTo(const PricingCase& c, std::ostream* os) {
    *os << c.name;
}

// Sushi has two records and the first one counts, giving 8 and not 12. The Cafe record ahead of it
// must be passed over.
const char* kLevelBasedPay =
    R"({"value": [{"platformType": "Cafe", "customerPay": 3},
                  {"platformType": "Sushi", "customerPay": 8},
                  {"platformType": "Sushi", "customerPay": 12}]})";
// One list is shorter than the asset's and the other longer. One extension price replaces only the
// first of three, and six table prices are cut to the asset's four.
const char* kLevelBasedPrices =
    R"({"value": [{"platformType": "Sushi", "extendPrices": [7], "tablePrices": [1, 2, 3, 4, 5, 6]}]})";

// A list with a number that does not fit an int is dropped as a whole: [1e10, 2] leaves 1000 in
// second place and does not put 2 there. A fraction such as 2.5 is refused in the same way.
class PricingSettingsTest : public StartupTest,
                            public ::testing::WithParamInterface<PricingCase> {};

// Lists are overlaid place by place and keep the asset's length: [10] over {40, 80, 120, 160}
// gives {10, 80, 120, 160}, and five values over three entries give {1, 2, 3}.
TEST_P(PricingSettingsTest, RemoteValuesOverlayTheAsset) {
    const PricingCase& c = GetParam();
    // Static, so each case sets it before any price is read.
    SceneLoader::isLevelBased = c.levelBased;
    for (const auto& [key, value] : c.remote) SetRemote(key, value);
    const PricingSettings asset = SushiAsset();
    const Prices& e = c.expected;
    EXPECT_EQ(asset.PlatformUnlock(), e.unlock);
    EXPECT_EQ(asset.PlatformCustomerPay(), e.pay);
    EXPECT_EQ(asset.PlatformVipCustomerPay(), e.vipPay);
    EXPECT_EQ(asset.ReceptionUnlock(), e.reception);
    EXPECT_EQ(asset.PlatformExtend(), e.extend);
    EXPECT_EQ(asset.TableUnlock(), e.tables);
    EXPECT_EQ(asset.WaiterPrices(), e.waiters);
    // The asset's own lists never change.
    EXPECT_EQ(asset.tableUnlock, SushiAsset().tableUnlock);
    EXPECT_EQ(asset.waiterPrices, SushiAsset().waiterPrices);
}

// Text that is not a number, such as "abc", leaves the asset's 1500, while " 9 " is read as 9
// despite its spaces. In the level-based rows the platform's own pay key is ignored, so 9 never
// appears. Names are matched by case, so a record for "sushi" does not apply to Sushi, and a
// document that is not JSON changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Levels, PricingSettingsTest,
    ::testing::Values(
        PricingCase{"AssetValuesWithoutRemote",
                    false,
                    {},
                    {1500, 6, 30, 300, {500, 1000, 2000}, {40, 80, 120, 160}, {100, 200, 300}}},
        PricingCase{"SingleLevelKeysOverlayToTheAssetLength",
                    false,
                    {{"SushiPlatformUnlockPrice", "abc"},
                     {"SushiPlatformCustomerPay", " 9 "},
                     {"AllPlatformsVipCustomerPay", "44"},
                     {"SushiReceptionUnlockPrice", "350"},
                     {"SushiPlatformExtendPrices", R"({"value": [1, 2, 3, 4, 5]})"},
                     {"SushiTableUnlockPrices", R"({"value": [10]})"},
                     {"SushiWaiterPrices", R"({"value": [50]})"},
                     // Another platform's keys and the level-based documents do not apply.
                     {"BurgerPlatformUnlockPrice", "1"},
                     {"LevelBasedCustomerPay", kLevelBasedPay},
                     {"LevelBasedExtendAndTablePrices", kLevelBasedPrices}},
                    {1500, 9, 44, 350, {1, 2, 3}, {10, 80, 120, 160}, {50, 200, 300}}},
        PricingCase{"LandBasedLevelsReadTheLevelDocuments",
                    true,
                    {{"SushiPlatformCustomerPay", "9"},
                     {"SushiPlatformExtendPrices", R"({"value": [1, 2, 3]})"},
                     {"SushiTableUnlockPrices", R"({"value": [10]})"},
                     {"LevelBasedCustomerPay", kLevelBasedPay},
                     {"LevelBasedExtendAndTablePrices", kLevelBasedPrices}},
                    {1500, 8, 30, 300, {7, 1000, 2000}, {1, 2, 3, 4}, {100, 200, 300}}},
        PricingCase{"LandBasedLevelsWithoutARecordKeepTheAsset",
                    true,
                    {{"SushiPlatformCustomerPay", "9"},
                     {"LevelBasedCustomerPay",
                      R"({"value": [{"platformType": "sushi", "customerPay": 2}]})"},
                     {"LevelBasedExtendAndTablePrices", "not json"}},
                    {1500, 6, 30, 300, {500, 1000, 2000}, {40, 80, 120, 160}, {100, 200, 300}}},
        PricingCase{"SingleLevelNumbersThatDoNotFitKeepTheAsset",
                    false,
                    {{"SushiPlatformExtendPrices", R"({"value": [1e10, 2]})"},
                     {"SushiTableUnlockPrices", R"({"value": [2.5]})"},
                     {"SushiWaiterPrices", R"({"value": [-1e39]})"}},
                    {1500, 6, 30, 300, {500, 1000, 2000}, {40, 80, 120, 160}, {100, 200, 300}}},
        PricingCase{"LandBasedNumbersThatDoNotFitKeepTheAsset",
                    true,
                    {{"LevelBasedExtendAndTablePrices",
                      R"({"value": [{"platformType": "Sushi", "extendPrices": [1e10]}]})"}},
                    {1500, 6, 30, 300, {500, 1000, 2000}, {40, 80, 120, 160}, {100, 200, 300}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PricingSettingsPriceAtTest, NeverReadsOutOfRange) {
    const std::vector<int> prices = {10, 20, 30};
    // An index below zero gives the first price and one past the end gives the last, so 3 and 1000
    // both yield 30.
    const struct { int index, price; } cases[] = {{-1, 10}, {0, 10}, {2, 30}, {3, 30}, {1000, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(PricingSettings::PriceAt(prices, c.index), c.price) << c.index;
    // An empty list has no nearest entry, so the price is 0.
    EXPECT_EQ(PricingSettings::PriceAt({}, 0), 0);
}

using PricingSettingsAssetTest = StartupTest;

TEST_F(PricingSettingsAssetTest, OneAssetPerPlatformType) {
    // Points asset loading at the test's own folder, and has to come before the first asset is
    // requested.
    ScriptableBase::SetAssetsFolder(dir + "/assets");
    WriteRaw(dir + "/assets/settings/PricingSettings/Cafe.json",
             R"({"platformType": "Cafe", "platformUnlock": 900, "tableUnlock": [30, 70]})");
    // The file name says Pizza but the content says Sushi, which sets up the mislabelled case
    // below.
    WriteRaw(dir + "/assets/settings/PricingSettings/Pizza.json", R"({"platformType": "Sushi"})");
    auto cafe = PricingSettings::For(PlatformType::Cafe);
    EXPECT_EQ(cafe->platformUnlock, 900);
    EXPECT_EQ(cafe->TableUnlock(), (std::vector<int>{30, 70}));
    // Remote keys are the type's name followed by the suffix, the same form as the Sushi keys in
    // the suite above.
    EXPECT_EQ(cafe->GetKey("WaiterPrices"), "CafeWaiterPrices");
    // A second request returns the same object, not another copy loaded from the file.
    EXPECT_EQ(PricingSettings::For(PlatformType::Cafe), cafe);
    // A mislabelled or missing file still prices the platform asked for.
    EXPECT_EQ(PricingSettings::For(PlatformType::Pizza)->platformType, PlatformType::Pizza);
    // Fish has no file here, yet the call still yields an object carrying the requested type.
    EXPECT_EQ(PricingSettings::For(PlatformType::Fish)->platformType, PlatformType::Fish);
}

}  // namespace
