/*
 * Checks how a kiosk's price and upgrade table are chosen and how levels map onto that table. Two
 * tests build settings in memory; the last reads the shipped assets. A remote entry is matched by
 * the style's enum name, and its price and table then take the place of the asset's own.
 */
#include <gtest/gtest.h>

#include "KioskFixture.h"

namespace {

using kiosk_test::KioskTest;

class KioskSettingsTest : public KioskTest {};

TEST_F(KioskSettingsTest, TheMatchingRemoteEntryReplacesPriceAndTableTogether) {
    auto settings = Settings(KioskStyle::Donut, 700);
    // No document: the asset's own price and table.
    EXPECT_EQ(settings->GetBuyPrice(), 700);
    EXPECT_EQ(settings->GetUpgrades().size(), 3u);
    EXPECT_FALSE(settings->GetRemoteConfig().has_value());

    // An entry for another style, and one whose display name alone matches, change nothing.
    SetRemote("Kiosks", R"({"value": [{"name": "Hotdog", "buyPrice": 5},
                                       {"name": "Donut stand", "buyPrice": 6}]})");
    EXPECT_EQ(settings->GetBuyPrice(), 700);

    // The earlier misses were not remembered, so this entry is still found. Its single row
    // replaces all three of the asset's rows.
    SetRemote("Kiosks", R"({"value": [{"name": "Hotdog", "buyPrice": 5},
        {"name": "Donut", "buyPrice": 900, "upgrades": [{"price": 50, "moneyPerMinute": 7}]}]})");
    EXPECT_EQ(settings->GetBuyPrice(), 900);
    ASSERT_EQ(settings->GetUpgrades().size(), 1u);
    EXPECT_EQ(settings->GetUpgrade(0).moneyPerMinute, 7);
    // Remembered once found.
    RemoteConfig::GetInstance().Clear();
    EXPECT_EQ(settings->GetBuyPrice(), 900);
}

TEST_F(KioskSettingsTest, LevelsPastTheTableUseItsLastRowAndAnEmptyTableSellsNothing) {
    auto settings = Settings(KioskStyle::Hotdog);
    EXPECT_EQ(settings->GetUpgrade(1).moneyPerMinute, 20);
    EXPECT_EQ(settings->GetUpgrade(7).moneyPerMinute, 30);
    EXPECT_FALSE(settings->IsAtLastLevel(1));
    EXPECT_TRUE(settings->IsAtLastLevel(2));
    EXPECT_TRUE(settings->IsAtLastLevel(7));
    // Fill is the level over the last row's index, 1 / 2 here, and stops at 1 for levels beyond
    // it.
    EXPECT_FLOAT_EQ(settings->LevelFill(1), 0.5f);
    EXPECT_FLOAT_EQ(settings->LevelFill(7), 1.0f);

    auto one = Settings(KioskStyle::Hotdog, 400, 1);
    EXPECT_TRUE(one->IsAtLastLevel(0));
    EXPECT_FLOAT_EQ(one->LevelFill(0), 1.0f);  // no division by zero

    auto empty = Settings(KioskStyle::Hotdog, 400, 0);
    EXPECT_EQ(empty->GetUpgrade(0).price, 0);
    EXPECT_EQ(empty->GetUpgrade(0).moneyPerMinute, 0);
    // With no rows there is nothing to upgrade to, so level 0 already counts as the last.
    EXPECT_TRUE(empty->IsAtLastLevel(0));
}

TEST_F(KioskSettingsTest, TheShippedAssetsAreCheapestFirstAndNameTheirStyle) {
    ScriptableBase::SetAssetsFolder(RESTAURANT_SOURCE_DIR "/assets");
    // Starting from 0 also requires the first price to be positive.
    int previous = 0;
    for (KioskStyle style : {KioskStyle::Hotdog, KioskStyle::Donut, KioskStyle::Icecream}) {
        SCOPED_TRACE(EnumName(style));
        auto settings = KioskSettings::For(style);
        EXPECT_EQ(settings->kioskStyle, style);
        EXPECT_FALSE(settings->kioskName.empty());
        EXPECT_GT(settings->GetBuyPrice(), previous);
        // Two rows are the least that leave one upgrade to buy.
        EXPECT_GE(settings->GetUpgrades().size(), 2u);
        previous = settings->GetBuyPrice();
    }
}

}  // namespace
