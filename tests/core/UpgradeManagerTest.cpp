/*
 * Covers how upgrade levels are counted, saved and reloaded, and how the upgrade tables combine
 * shipped values with remote ones. A level is -1 until bought and then serves as the index of a
 * table row, so the first purchase gives 0. The manager tests buy through one UpgradeManager,
 * save, restart, and read through a newly made one, so the values must have gone through the save
 * file. The table tests fill a settings object by hand, set remote values over it, and check which
 * of the two wins. The last test loads the real assets from the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "StartupFixture.h"
#include "core/CustomerUpgrades.h"
#include "core/PlayerUpgrades.h"
#include "core/PricingSettings.h"
#include "core/SaveManager.h"
#include "core/UpgradeManager.h"
#include "core/VipSettings.h"
#include "core/WaiterUpgrades.h"
#include "platform/GameObject.h"
#include "platform/SaveFile.h"

namespace {

using startup_test::StartupTest;

class UpgradeManagerTest : public StartupTest {
protected:
    // Makes a new object at each call. After a restart a test has to call this again and use the
    // new pointer, since the levels it then reads come from the save.
    UpgradeManager* NewManager() {
        return engine::GameObject::Create("Managers")->AddComponent<UpgradeManager>();
    }
};

// Customer and player levels are kept per land, waiter levels per land and platform together. The
// checks after each purchase therefore look at neighbouring entries as well, which must stay at -1
// or false.
TEST_F(UpgradeManagerTest, LevelsStartUnboughtAndRiseOnePerPurchase) {
    UpgradeManager* m = NewManager();
    for (LandType land : {LandType::BurgerLand, LandType::BBQLand}) {
        EXPECT_EQ(m->GetCustomerPaymentUpgradeLevel(land), -1);
        EXPECT_EQ(m->GetCustomerSpeedUpgradeLevel(land), -1);
        EXPECT_EQ(m->GetPlayerMoneyPickupDistanceLevel(land), -1);
        EXPECT_EQ(m->GetPlayerFasterFoodPickupLevel(land), -1);
        EXPECT_EQ(m->GetWaiterSpeedUpgradeLevel(land, PlatformType::Burger), -1);
        EXPECT_FALSE(m->CanWaiterPickupMoney(land, PlatformType::Burger));
    }
    m->IncreaseWaiterMoneyCollectUpgrade(LandType::BBQLand, PlatformType::BBQ);
    EXPECT_EQ(m->GetWaiterMoneyCollectUpgradeLevel(LandType::BBQLand, PlatformType::BBQ), 0);
    // Level 0 already counts as bought; only -1 means the waiter may not collect.
    EXPECT_TRUE(m->CanWaiterPickupMoney(LandType::BBQLand, PlatformType::BBQ));
    EXPECT_FALSE(m->CanWaiterPickupMoney(LandType::BBQLand, PlatformType::Burger));
    EXPECT_FALSE(m->CanWaiterPickupMoney(LandType::BurgerLand, PlatformType::BBQ));

    m->IncreaseCustomerPaymentUpgradeLevel(LandType::BurgerLand);
    m->IncreaseCustomerPaymentUpgradeLevel(LandType::BurgerLand);
    m->IncreasePlayerFasterFoodPickupLevel(LandType::WineLand);
    m->IncreaseWaiterSpeedUpgradeLevel(LandType::BurgerLand, PlatformType::Cafe);
    // Two purchases: -1 to 0, then 0 to 1.
    EXPECT_EQ(m->GetCustomerPaymentUpgradeLevel(LandType::BurgerLand), 1);
    EXPECT_EQ(m->GetCustomerPaymentUpgradeLevel(LandType::BBQLand), -1);
    EXPECT_EQ(m->GetPlayerFasterFoodPickupLevel(LandType::WineLand), 0);
    EXPECT_EQ(m->GetWaiterSpeedUpgradeLevel(LandType::BurgerLand, PlatformType::Cafe), 0);
}

struct KeyCase {
    const char* name;
    // Empty means that no level options are set at all, which must behave like the single-level
    // style.
    std::optional<std::string> remoteStyle;
    bool storedLandBased;  // the style stored at the first start does not decide
    int levelIndex;
    const char* key;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class UpgradeManagerKeyTest : public UpgradeManagerTest,
                              public ::testing::WithParamInterface<KeyCase> {};

// Runs one save and reload for each level style. Under land-based levels the key carries the level
// number as a prefix, so progress is separate for each level; under the other styles the plain key
// is shared by all levels.
TEST_P(UpgradeManagerKeyTest, LevelsAreSavedUnderTheirKeysAndReloaded) {
    const KeyCase& c = GetParam();
    if (c.remoteStyle) SetLevelOptions(*c.remoteStyle);
    // Set to the opposite of what the remote style says in the two cases that have one, so a key
    // built from this flag would come out wrong.
    SceneLoader::isLevelBased = c.storedLandBased;
    LevelManager::levelIndex = c.levelIndex;
    EXPECT_EQ(UpgradeManager::GetSaveKey("CUSTOMER_PAYMENT_UPGRADE_LEVEL"), c.key);

    UpgradeManager* m = NewManager();
    m->IncreaseCustomerPaymentUpgradeLevel(LandType::BBQLand);
    m->IncreaseWaiterSpeedUpgradeLevel(LandType::WineLand, PlatformType::Wine);
    m->IncreaseWaiterSpeedUpgradeLevel(LandType::WineLand, PlatformType::Wine);
    m->SaveKioskLevel(KioskStyle::Donut, 3);
    m->Save();
    // Opened after the save, to look at the stored keys directly and not through the manager that
    // wrote them.
    engine::SaveFile file;
    EXPECT_TRUE(file.KeyExists(c.key));
    // Kiosk levels are never prefixed.
    EXPECT_EQ(file.Load<int>("kioskLevelDonut", -1), 3);

    Restart();
    m = NewManager();
    EXPECT_EQ(m->GetCustomerPaymentUpgradeLevel(LandType::BBQLand), 0);
    // Bought twice, so the level is 1 and not 0.
    EXPECT_EQ(m->GetWaiterSpeedUpgradeLevel(LandType::WineLand, PlatformType::Wine), 1);
    EXPECT_EQ(m->GetKioskLevel(KioskStyle::Donut), 3);
    // A kiosk that was never saved reads as 0, unlike an upgrade, which reads as -1.
    EXPECT_EQ(m->GetKioskLevel(KioskStyle::Hotdog), 0);

    // Another level number reads other keys: a fresh start there.
    LevelManager::levelIndex = c.levelIndex + 1;
    Restart();
    m = NewManager();
    // In the land-based case the index goes from 2 to 3, so the level_3_ key is looked up and
    // nothing is found. The other two cases read the same key as before and still find level 0.
    const int expected = c.remoteStyle && *c.remoteStyle == "landBasedLevels" ? -1 : 0;
    EXPECT_EQ(m->GetCustomerPaymentUpgradeLevel(LandType::BBQLand), expected);
}

INSTANTIATE_TEST_SUITE_P(Styles, UpgradeManagerKeyTest,
                         ::testing::Values(KeyCase{"NoLevelOptions", std::nullopt, false, 2,
                                                   "CUSTOMER_PAYMENT_UPGRADE_LEVEL"},
                                           KeyCase{"SingleLevel", "singleLevel", true, 2,
                                                   "CUSTOMER_PAYMENT_UPGRADE_LEVEL"},
                                           KeyCase{"LandBasedLevels", "landBasedLevels", false, 2,
                                                   "level_2_CUSTOMER_PAYMENT_UPGRADE_LEVEL"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Saves through the SaveManager alone. The UpgradeManager's own Save is not called here, so the
// level survives the restart only if the SaveManager's save takes the upgrades along.
TEST_F(UpgradeManagerTest, ASaveManagerSaveWritesTheLevels) {
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    SaveManager* save = managers->AddComponent<SaveManager>();
    UpgradeManager* m = managers->AddComponent<UpgradeManager>();
    m->IncreasePlayerMoneyPickupDistanceLevel(LandType::BurgerLand);
    save->Save();
    Restart();
    EXPECT_EQ(NewManager()->GetPlayerMoneyPickupDistanceLevel(LandType::BurgerLand), 0);
}

TEST_F(UpgradeManagerTest, ADamagedMapLoadsAsUnbought) {
    // Text stored where a map of levels is expected. Loading must fall back to the unbought state
    // and not fail or keep a partial value.
    engine::SaveFile().Save("MONEY_MAGNET_UPGRADE_LEVEL", std::string("three"));
    EXPECT_EQ(NewManager()->GetPlayerMoneyPickupDistanceLevel(LandType::BurgerLand), -1);
}

// ---- Upgrade tables ----

using UpgradeTablesTest = StartupTest;

// Among remote rows the first with the matching platform wins, so Burger costs 700 and not 900.
// The level only decides whether the upgrade is on: 5 gives the same row as 0. Cafe has no remote
// row and takes the asset's 1500, and level -1 gives a disabled row with price 0.
TEST_F(UpgradeTablesTest, WaiterMoneyCollectMatchesThePlatform) {
    WaiterUpgrades asset;
    asset.moneyCollectConfig = WaiterUpgrades::WaiterMoneyCollect(true, 1500);
    SetRemote("WaiterUpgrades.WaiterMoneyCollect",
              R"({"value": [{"platformType": "Burger", "buyPrice": 700},
                            {"platformType": "Burger", "buyPrice": 900}]})");
    const struct {
        int level;
        PlatformType platform;
        bool enabled;
        int price;
    } cases[] = {{-1, PlatformType::Burger, false, 0},
                 {0, PlatformType::Burger, true, 700},
                 {5, PlatformType::Burger, true, 700},
                 {0, PlatformType::Cafe, true, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto row = asset.GetMoneyCollectUpgrade(c.level, c.platform);
        EXPECT_EQ(row.moneyCollectEnabled, c.enabled);
        EXPECT_EQ(row.buyPrice, c.price);
    }
    // The remote Burger rows are still set at this point, yet without a config in the asset the
    // upgrade is off.
    asset.moneyCollectConfig.reset();
    EXPECT_FALSE(asset.GetMoneyCollectUpgrade(0, PlatformType::Burger).moneyCollectEnabled);
}

// A remote list replaces the asset's list in length as well as content. It grows the three rows to
// five, then shrinks them to two. An index past the end gives an empty row with extraPay 0, so
// callers can ask for a level beyond the last one.
TEST_F(UpgradeTablesTest, ExtraPayLevelsFollowARemoteList) {
    CustomerUpgrades asset;
    for (int i = 0; i < 3; ++i) asset.extraPayLevels.emplace_back(i + 1, 100 * (i + 1));
    EXPECT_EQ(asset.GetExtraPayLevelCount(), 3);
    SetRemote("CustomerUpgrades.ExtraPay",
              R"({"value": [{"extraPay": 1}, {"extraPay": 2}, {"extraPay": 3},
                            {"extraPay": 4, "buyPrice": 40}, {"extraPay": 5}]})");
    EXPECT_EQ(asset.GetExtraPayLevelCount(), 5);
    EXPECT_EQ(asset.GetExtraPay(3).extraPay, 4);
    EXPECT_EQ(asset.GetExtraPay(3).buyPrice, 40);
    // Five rows have the indices 0 to 4, so 5 is the first one outside.
    EXPECT_EQ(asset.GetExtraPay(5).extraPay, 0);
    SetRemote("CustomerUpgrades.ExtraPay", R"({"value": [{"extraPay": 1}, {"extraPay": 2}]})");
    EXPECT_EQ(asset.GetExtraPayLevelCount(), 2);
    // The asset does have a row at index 2, with extraPay 3; getting 0 shows that a shorter remote
    // list hides it and does not fall through to it.
    EXPECT_EQ(asset.GetExtraPay(2).extraPay, 0);
    // The customers' speed table keeps its own key, apart from the waiters'.
    asset.extraSpeedLevels.emplace_back(0.5f, 10);
    SetRemote("WaiterUpgrades.ExtraSpeed", R"({"value": [{"extraSpeed": 9.0}]})");
    EXPECT_FLOAT_EQ(asset.GetExtraSpeed(0).extraSpeed, 0.5f);
}

TEST_F(UpgradeTablesTest, VipThresholdIsOneRemoteValueForAllPlatforms) {
    VipSettings vip;
    vip.vipCustomerThreshold = 8;
    EXPECT_EQ(vip.GetVipCustomerThreshold(), 8);
    SetRemote("AllPlatformsVipCustomerThreshold", "12");
    EXPECT_EQ(vip.GetVipCustomerThreshold(), 12);
    // Text that is not a number is ignored, and the asset's 8 applies again, not the 12 read
    // before.
    SetRemote("AllPlatformsVipCustomerThreshold", "twelve");
    EXPECT_EQ(vip.GetVipCustomerThreshold(), 8);
}

TEST_F(UpgradeTablesTest, TheShippedAssetsLoad) {
    ScriptableBase::SetAssetsFolder(RESTAURANT_SOURCE_DIR "/assets");
    // Capturing has to start before the first load, because the check at the end searches the
    // messages logged by all the loads in between.
    engine::LogCapture log;
    EXPECT_GT(ScriptableBase::Load<CustomerUpgrades>()->extraPayLevels.size(), 0u);
    EXPECT_GT(ScriptableBase::Load<WaiterUpgrades>()->extraSpeedLevels.size(), 0u);
    EXPECT_TRUE(ScriptableBase::Load<WaiterUpgrades>()->moneyCollectConfig.has_value());
    EXPECT_TRUE(ScriptableBase::Load<VipSettings>()->canVipEnter);
    EXPECT_GT(ScriptableBase::Load<PlayerUpgrades>()->fasterFoodPickupLevels.size(), 0u);
    for (PlatformType type : {PlatformType::Burger, PlatformType::Bakery})
        EXPECT_FALSE(PricingSettings::For(type)->tableUnlock.empty()) << EnumName(type);
    // A size check alone could miss an asset that loaded with complaints, so the log must also
    // hold no message about a settings asset.
    EXPECT_FALSE(log.Contains("Settings asset"));
}

}  // namespace
