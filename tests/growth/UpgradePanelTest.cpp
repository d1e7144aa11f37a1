/*
 * Checks how upgrades are shown, sold and announced, for a land's panel, for a reception's
 * waiters, for the scrolling hire list and for the station that opens a panel. The fixtures
 * assemble the interface by hand, and the tests then call the buying methods or the ad callbacks
 * directly. Results are read from the wallet, the upgrade manager, the row texts, the save file
 * and the static events the fixtures record. Levels count from 0 and -1 means nothing bought, so a
 * table of four levels is full at level 3. Rows read the wallet when they refresh, which is why
 * several tests refresh them by hand after setting the score.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "HiringFixture.h"
#include "ads/UpgradesRewardedButton.h"
#include "ads/WaiterUpgradeRewardedButton.h"
#include "core/CustomerUpgrades.h"
#include "core/PlayerUpgrades.h"
#include "core/WaiterUpgrades.h"
#include "growth/Land.h"
#include "growth/upgrades/ReceptionSliderLimit.h"
#include "growth/upgrades/ReceptionUpgradeItemHolder.h"
#include "growth/upgrades/UpgradeItemHolder.h"
#include "platform/SaveFile.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

using hiring_test::HiringTest;
using hiring_test::ReceptionFixture;

// Four-level tables: level L's value is L + 1 (customer pay: extra pay
// L + 1), its price 100 × (L + 1).
std::shared_ptr<PlayerUpgrades> FourLevelPlayerTable() {
    auto table = std::make_shared<PlayerUpgrades>();
    // Prices and values differ at every level, so a text names its level without doubt: level 2 is
    // worth 3 and costs 300.
    for (int l = 0; l < 4; ++l) {
        table->moneyPickupDistanceLevels.emplace_back(float(l + 1), 100 * (l + 1));
        table->fasterFoodPickupLevels.emplace_back(float(l + 1), 100 * (l + 1));
    }
    return table;
}

std::shared_ptr<CustomerUpgrades> FourLevelCustomerTable() {
    auto table = std::make_shared<CustomerUpgrades>();
    for (int l = 0; l < 4; ++l) {
        table->extraPayLevels.emplace_back(l + 1, 100 * (l + 1));
        table->extraSpeedLevels.emplace_back(float(l + 1), 100 * (l + 1));
    }
    return table;
}

// Goes straight to the upgrade manager and not through a row. Starting from -1, n calls end at
// level n - 1, so two calls give level 1 and none leaves nothing bought.
void RaiseLandLevel(UpgradeItemType type, int times) {
    UpgradeManager* m = UpgradeManager::I();
    for (int i = 0; i < times; ++i) switch (type) {
            case UpgradeItemType::ExtraMoney:
                m->IncreaseCustomerPaymentUpgradeLevel(LandType::BurgerLand);
                break;
            case UpgradeItemType::MagnetExpand:
                m->IncreasePlayerMoneyPickupDistanceLevel(LandType::BurgerLand);
                break;
            case UpgradeItemType::CustomerSpeed:
                m->IncreaseCustomerSpeedUpgradeLevel(LandType::BurgerLand);
                break;
            case UpgradeItemType::FasterFoodPickup:
                m->IncreasePlayerFasterFoodPickupLevel(LandType::BurgerLand);
                break;
        }
}

// The land's upgrade panel with one row of each land upgrade, all of
// four-level tables, in an open panel.
class UpgradeItemHolderTest : public HiringTest {
protected:
    void SetUp() override {
        HiringTest::SetUp();
        // The recorded order and count matter: tests index into events and use its size to show
        // that a refused purchase announced nothing.
        ShopUpgrade::onLandUpgradeHappen.Subscribe(
            [this](std::string key, LandType land, int level) {
                events.emplace_back(std::move(key), land, level);
            });
        MenuPriceBoard::onSetCustomerExtraPay.Subscribe([this] { ++boardRefreshes; });
    }

    void BuildPanel() {
        // One scope spans the whole construction, because components are added first and given
        // their fields, buttons and texts only afterwards.
        engine::Engine::BuildScope scope;
        engine::GameObject* landObject = engine::GameObject::Create("BurgerLand");
        land = landObject->AddComponent<Land>();
        panel = Child("UpgradePanel", landObject->transform);
        // All four rows share these two tables, so any row can be used to look at the level count.
        const auto players = FourLevelPlayerTable();
        const auto customers = FourLevelCustomerTable();
        for (UpgradeItemType type :
             {UpgradeItemType::ExtraMoney, UpgradeItemType::MagnetExpand,
              UpgradeItemType::CustomerSpeed, UpgradeItemType::FasterFoodPickup}) {
            engine::GameObject* object = Child("Row", panel->transform);
            auto* row = object->AddComponent<UpgradeItemHolder>();
            row->upgradeType = type;
            row->land = land;
            row->playerUpgrades = players;
            row->customerUpgrades = customers;
            row->upgradeButton = ButtonChild("UpgradeButton", object->transform);
            row->upgradeWithAdButton = ButtonChild("AdButton", object->transform);
            // The ad button reaches its row through upItemHolder. Its type must match the row's,
            // as the two are set separately.
            auto* ad = row->upgradeWithAdButton->gameObject->AddComponent<UpgradesRewardedButton>();
            ad->upItemHolder = row;
            ad->upItemType = type;
            row->maxButton = ButtonChild("MaxButton", object->transform);
            row->maxButton->gameObject->SetActive(false);
            row->upgradeFromTo = TextChild("FromTo", object->transform);
            row->upgradeCostText = TextChild("Cost", object->transform);
            rows.push_back(row);
        }
    }

    UpgradeItemHolder* RowOf(UpgradeItemType type) const {
        // Works only while BuildPanel adds its rows in the numeric order of the enum, starting at
        // 0. Reordering either one would silently hand back the wrong row.
        return rows[static_cast<std::size_t>(type)];
    }

    Land* land = nullptr;
    engine::GameObject* panel = nullptr;
    std::vector<UpgradeItemHolder*> rows;
    std::vector<std::tuple<std::string, LandType, int>> events;
    int boardRefreshes = 0;
};

struct LandRowCase {
    const char* name;
    UpgradeItemType type;
    // From -1, nothing bought, to 3, the last level of the tables.
    int level;
    const char* fromTo;
    const char* cost;
    bool maxed;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in failure
// messages; otherwise it would dump the struct's bytes.
void PrintTo(const LandRowCase& c, std::ostream* os) {
    *os << c.name;
}

class LandRowTest : public UpgradeItemHolderTest,
                    public ::testing::WithParamInterface<LandRowCase> {};

TEST_P(LandRowTest, ShowsTheNextLevelOrMax) {
    const LandRowCase& c = GetParam();
    // More than the dearest price of 400, so whether a button can be pressed depends here on the
    // level alone and not on money.
    wallet->SetScore(1000);
    // One raise more than the level number, since counting starts at -1. The levels are in place
    // before the panel exists, so the rows show them from their start.
    RaiseLandLevel(c.type, c.level + 1);
    BuildPanel();
    engine->Step(1 / 60.f);
    UpgradeItemHolder* row = RowOf(c.type);
    ASSERT_EQ(rows.front()->customerUpgrades->extraPayLevels.size(), 4u);  // four rows: max at 3
    EXPECT_EQ(row->upgradeFromTo->text, c.fromTo);
    EXPECT_EQ(row->upgradeCostText->text, c.cost);
    EXPECT_EQ(row->upgradeButton->gameObject->ActiveSelf(), !c.maxed);
    EXPECT_EQ(row->upgradeButton->interactable, !c.maxed);
    EXPECT_EQ(row->upgradeWithAdButton->gameObject->ActiveSelf(), !c.maxed);
    EXPECT_EQ(row->maxButton->gameObject->ActiveSelf(), c.maxed);
}

// To follow one row: at level 1 the magnet is worth 2 and the next level is worth 3 for 300, hence
// "2.00 to 3.00" and "300". With nothing bought the left side is 0.00, and at level 3 the single
// value 4.00 stands beside "Max".
INSTANTIATE_TEST_SUITE_P(
    Rows, LandRowTest,
    ::testing::Values(
        LandRowCase{"MagnetNothingBought", UpgradeItemType::MagnetExpand, -1, "0.00 to 1.00", "100",
                    false},
        LandRowCase{"MagnetLevel1", UpgradeItemType::MagnetExpand, 1, "2.00 to 3.00", "300", false},
        LandRowCase{"MagnetLevel3IsMax", UpgradeItemType::MagnetExpand, 3, "4.00", "Max", true},
        LandRowCase{"CustomerSpeedLevel2", UpgradeItemType::CustomerSpeed, 2, "3.00 to 4.00", "400",
                    false},
        LandRowCase{"FoodPickupLevel3IsMax", UpgradeItemType::FasterFoodPickup, 3, "4.00", "Max",
                    true},
        // The customer-payment row shows its price only.
        LandRowCase{"PaymentNothingBought", UpgradeItemType::ExtraMoney, -1, "", "100", false},
        LandRowCase{"PaymentLevel3IsMax", UpgradeItemType::ExtraMoney, 3, "", "Max", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeItemHolderTest, BuyingRaisesTheLevelSavesItAndAnnouncesIt) {
    RaiseLandLevel(UpgradeItemType::MagnetExpand, 2);  // level 1
    BuildPanel();
    engine->Step(1 / 60.f);
    // Exactly the price of level 2. The score is set after the rows have started, so they are
    // refreshed by hand before the first button check.
    wallet->SetScore(300);
    for (UpgradeItemHolder* row : rows) row->SetProperties();
    // This row has nothing bought and asks 100, so it is affordable now. That makes its change to
    // disabled after the purchase meaningful.
    ASSERT_TRUE(RowOf(UpgradeItemType::CustomerSpeed)->upgradeButton->interactable);
    RowOf(UpgradeItemType::MagnetExpand)->UpgradeMagnetExpand();
    EXPECT_EQ(wallet->score, 0);  // the price of level 2
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0],
              std::make_tuple(std::string("MONEY_MAGNET_UPGRADE_LEVEL"), LandType::BurgerLand, 2));
    // Saved at once, and the other rows see the emptier wallet.
    EXPECT_TRUE(engine::SaveFile().KeyExists("MONEY_MAGNET_UPGRADE_LEVEL"));
    EXPECT_FALSE(RowOf(UpgradeItemType::CustomerSpeed)->upgradeButton->interactable);
    // The row has moved on to level 3, which costs 100 × 4. The wallet is at 0, so the second
    // attempt below must be refused.
    EXPECT_EQ(RowOf(UpgradeItemType::MagnetExpand)->upgradeCostText->text, "400");

    // Unaffordable: nothing happens.
    RowOf(UpgradeItemType::MagnetExpand)->UpgradeMagnetExpand();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(wallet->score, 0);
}

TEST_F(UpgradeItemHolderTest, AdBuysAreFreeAndStopAtTheLastLevel) {
    // With this option and level index 2, the announced key is expected to start with "level_2_",
    // while the purchase in the test above announced a key without a prefix. Both settings are
    // made before the panel is built.
    RemoteConfig::GetInstance().SetValue("levelOptions",
                                         "{\"value\": {\"activeLevelType\": \"landBasedLevels\"}}");
    LevelManager::levelIndex = 2;
    BuildPanel();
    engine->Step(1 / 60.f);
    // Less than the cheapest level at 100, so none of the gains below could have been paid for
    // from the wallet.
    wallet->SetScore(50);
    auto* ad = RowOf(UpgradeItemType::ExtraMoney)
                   ->upgradeWithAdButton->GetComponent<UpgradesRewardedButton>();
    // Drops refreshes counted while the panel was built and started, leaving only those caused by
    // the ads.
    boardRefreshes = 0;
    // Six finished ads meet four levels: the first four lift the level from -1 to 3, and the last
    // two must change nothing, which is why exactly four events are expected.
    for (int i = 0; i < 6; ++i) ad->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_EQ(wallet->score, 50);
    EXPECT_EQ(UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(LandType::BurgerLand), 3);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(std::get<0>(events[0]), "level_2_CUSTOMER_PAYMENT_UPGRADE_LEVEL");
    EXPECT_EQ(std::get<2>(events[3]), 3);
    EXPECT_GE(boardRefreshes, 4);  // the boards follow every payment upgrade
    EXPECT_EQ(RowOf(UpgradeItemType::ExtraMoney)->upgradeCostText->text, "Max");
}

// A reception's upgrade tab with the waiter speed and money-collect rows.
class ReceptionUpgradeItemHolderTest : public HiringTest {
protected:
    void SetUp() override {
        HiringTest::SetUp();
        ShopUpgrade::onPlatformUpgradeHappen.Subscribe(
            [this](std::string key, PlatformType type, int level) {
                events.emplace_back(std::move(key), type, level);
            });
        // The table has to exist before AddRow runs, because each row takes its own shared pointer
        // to it. Assigning a new table later would not reach the rows.
        table = std::make_shared<WaiterUpgrades>();
        // Pairs of value and price. The tests expect the ad price to be half: 150 for the first
        // level and 700 for the third.
        table->extraSpeedLevels = {{0.5f, 300}, {1.0f, 700}, {1.5f, 1400}};
        table->moneyCollectConfig = WaiterUpgrades::WaiterMoneyCollect{true, 1500};
        engine::Engine::BuildScope scope;
        engine::GameObject* tab = engine::GameObject::Create("UpgradeTab");
        speed = AddRow(tab, WaiterUpgradeItemType::ExtraSpeed);
        collect = AddRow(tab, WaiterUpgradeItemType::MoneyCollect);
    }

    // The row and its ad button point at each other, so both links must be set. Unlike a land row,
    // this one stores the rewarded button component and not the plain button, and tests read the
    // ad price from it.
    ReceptionUpgradeItemHolder* AddRow(engine::GameObject* tab, WaiterUpgradeItemType type) {
        engine::GameObject* object = Child("Row", tab->transform);
        auto* row = object->AddComponent<ReceptionUpgradeItemHolder>();
        row->upgradeType = type;
        row->platformType = PlatformType::Burger;
        row->waiterUpgrades = table;
        row->upgradeButton = ButtonChild("UpgradeButton", object->transform);
        row->upgradeFromTo = TextChild("FromTo", object->transform);
        row->upgradeCostText = TextChild("Cost", object->transform);
        row->upgradeWithAdCostText = TextChild("AdCost", object->transform);
        engine::Button* adButton = ButtonChild("AdButton", object->transform);
        auto* ad = adButton->gameObject->AddComponent<WaiterUpgradeRewardedButton>();
        ad->upgradeItemHolder = row;
        ad->itemType = type;
        row->upgradeWithAdButton = ad;
        return row;
    }

    std::shared_ptr<WaiterUpgrades> table;
    ReceptionUpgradeItemHolder* speed = nullptr;
    ReceptionUpgradeItemHolder* collect = nullptr;
    std::vector<std::tuple<std::string, PlatformType, int>> events;
};

TEST_F(ReceptionUpgradeItemHolderTest, WaiterSpeedSellsAtItsPriceOrItsAdPrice) {
    engine->Step(1 / 60.f);
    wallet->SetScore(1000);
    // The score was set after the rows started, so this refresh makes them judge prices against
    // 1000.
    speed->SetProperties();
    EXPECT_EQ(speed->upgradeFromTo->text, "0.00 to 0.50");
    EXPECT_EQ(speed->upgradeCostText->text, "$300");
    EXPECT_EQ(speed->upgradeWithAdCostText->text, "$150");
    EXPECT_EQ(speed->upgradeWithAdButton->price, 150);

    // Half of 300 leaves 850, and the event carries level 0, the first one bought.
    speed->upgradeWithAdButton->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_EQ(wallet->score, 850);  // the ad price of the new level's price
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::make_tuple(std::string("WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM"),
                                         PlatformType::Burger, 0));
    // The level and the wallet that paid for it are saved together, at once.
    EXPECT_TRUE(engine::SaveFile().KeyExists("WAITER_SPEED_UPGRADE_LEVEL_PER_PLATFORM"));
    // Reads the score back through a new SaveFile object, so the check does not lean on the wallet
    // in memory.
    EXPECT_EQ(engine::SaveFile().Load<int>(SaveManager::SCORE, 0), 850);
    // The full price of the second level: 850 - 700 leaves 150. The row then offers the step from
    // 1.00 to 1.50.
    speed->UpgradeWaiterSpeed();
    EXPECT_EQ(wallet->score, 150);
    EXPECT_EQ(speed->upgradeFromTo->text, "1.00 to 1.50");

    // At the last level: maxed for good, and nothing more is sold.
    wallet->SetScore(1000);
    // The third level at its ad price: 1000 - 700 leaves 300, and with level 2 reached the table
    // is used up.
    speed->UpgradeWaiterSpeedWithAd();
    EXPECT_EQ(wallet->score, 300);
    EXPECT_EQ(speed->upgradeCostText->text, "Max");
    EXPECT_EQ(speed->upgradeFromTo->text, "1.50");
    EXPECT_FALSE(speed->upgradeButton->interactable);
    EXPECT_FLOAT_EQ(speed->upgradeButton->GetComponent<engine::Image>()->color.a, 0.4f);
    EXPECT_FALSE(speed->upgradeWithAdButton->gameObject->ActiveSelf());
    // Enough money for any level, so only the level limit can turn down the two calls that follow.
    wallet->SetScore(10000);
    speed->UpgradeWaiterSpeed();
    speed->UpgradeWaiterSpeedWithAd();
    EXPECT_EQ(wallet->score, 10000);
    EXPECT_EQ(
        UpgradeManager::I()->GetWaiterSpeedUpgradeLevel(LandType::BurgerLand, PlatformType::Burger),
        2);
}

TEST_F(ReceptionUpgradeItemHolderTest, MoneyCollectIsAOneStepSwitch) {
    engine->Step(1 / 60.f);
    wallet->SetScore(2000);
    collect->SetProperties();
    EXPECT_EQ(collect->upgradeFromTo->text, "Disabled");
    EXPECT_EQ(collect->upgradeCostText->text, "$1500");
    // The full price is taken, 2000 - 1500, and the single step goes from "Disabled" straight to
    // "Max". The later ad call must leave both the wallet and the event count as they are.
    collect->UpgradeWaiterMoneyCollect();
    EXPECT_EQ(wallet->score, 500);
    EXPECT_EQ(collect->upgradeFromTo->text, "Enabled");
    EXPECT_EQ(collect->upgradeCostText->text, "Max");
    EXPECT_TRUE(
        UpgradeManager::I()->CanWaiterPickupMoney(LandType::BurgerLand, PlatformType::Burger));
    collect->UpgradeWaiterMoneyCollectWithAd();
    EXPECT_EQ(wallet->score, 500);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ReceptionUpgradeItemHolderTest, RowsRefreshWhenTheirReceptionOpens) {
    engine->Step(1 / 60.f);
    wallet->SetScore(1000);
    // No row is refreshed by hand in this test, so the texts and buttons can be right only if the
    // rows react to the event.
    Reception::onWaiterPanelOpen.Invoke(PlatformType::Burger);
    EXPECT_EQ(speed->upgradeCostText->text, "$300");
    EXPECT_TRUE(speed->upgradeButton->interactable);
    wallet->SetScore(0);
    // The wallet is empty by now, yet the button stays enabled: an opening at another platform
    // must not refresh a Burger row. The Burger event after it does, and the button goes off.
    Reception::onWaiterPanelOpen.Invoke(PlatformType::Sushi);
    EXPECT_TRUE(speed->upgradeButton->interactable);
    Reception::onWaiterPanelOpen.Invoke(PlatformType::Burger);
    EXPECT_FALSE(speed->upgradeButton->interactable);
}

// The waiter list of a desk with `rows` rows, limited by a slider.
class ReceptionSliderLimitTest : public ReceptionFixture {
protected:
    // The options and a price list of matching length are set before the desk is built from them.
    // The list comes after the desk, because it hangs under the desk's waiters panel.
    void Build(int rowCount) {
        SetWaiterOptions("{\"waiterCount\": " + std::to_string(rowCount) + "}");
        pricing->waiterPrices = std::vector<int>(static_cast<std::size_t>(rowCount), 10);
        BuildDesk();
        engine::Engine::BuildScope scope;
        engine::GameObject* list = Child("List", desk->waitersPanel->transform);
        // The list needs a rect transform before the limiter joins it, since the limiter's rect is
        // what the tests move and read.
        engine::EnsureRectTransform(list);
        limit = list->AddComponent<ReceptionSliderLimit>();
        limit->platformType = PlatformType::Burger;
        engine::GameObject* sliderObject = Child("Slider", desk->waitersPanel->transform);
        limit->slider = sliderObject->AddComponent<engine::Slider>();
        limit->scrollRect = list->AddComponent<engine::ScrollRect>();
        limit->hiredAllPanel = Child("HiredAll", desk->waitersPanel->transform);
        limit->hiredAllPanel->SetActive(false);
        // The panels are opened last, once the slider, the scroll area and the final panel have
        // all been wired in.
        desk->waitersPanel->SetActive(true);
        desk->buyWaiterUI->SetActive(true);
    }

    float ListY() const { return limit->rect->AnchoredPosition().y; }

    ReceptionSliderLimit* limit = nullptr;
};

TEST_F(ReceptionSliderLimitTest, FiveForHireScrollBetweenTheLimits) {
    Build(5);
    engine->Step(1 / 60.f);
    // With five rows the list may travel 494 units, from -967.4 up to -473.4, and the slider ends
    // at the same upper value.
    EXPECT_FLOAT_EQ(limit->minValue, -967.4f);
    EXPECT_NEAR(limit->maxValue, -473.4f, 1e-3);
    EXPECT_NEAR(limit->slider->MaxValue(), -473.4f, 1e-3);
    EXPECT_TRUE(limit->slider->gameObject->ActiveSelf());
    // Moving the slider moves the list at once, with no frame stepped in between.
    limit->slider->SetValue(-600.0f);
    EXPECT_NEAR(ListY(), -600.0f, 1e-3);
    // A position set directly, beyond the upper limit, is pulled back to that limit on the next
    // frame.
    limit->rect->SetAnchoredPosition({0, 100.0f});
    engine->Step(1 / 60.f);
    EXPECT_NEAR(ListY(), -473.4f, 1e-3);
}

TEST_F(ReceptionSliderLimitTest, ThreeOrFewerHideTheSliderAndTheLastHirePopsThePanel) {
    Build(3);
    engine->Step(1 / 60.f);
    EXPECT_FALSE(limit->slider->gameObject->ActiveSelf());
    // With nothing to scroll, the list belongs at its lower limit, and even a direct move to 100
    // is undone within a frame.
    limit->rect->SetAnchoredPosition({0, 100.0f});
    engine->Step(1 / 60.f);
    EXPECT_FLOAT_EQ(ListY(), -967.4f);

    desk->Activate();
    // Takes all three rows, so the last pass leaves nobody to hire and brings up the final panel.
    for (int i = 0; i < 3; ++i) desk->BuyWaiterWithAd(i);
    EXPECT_TRUE(limit->hiredAllPanel->ActiveSelf());
    // The panel is active straight away but still has zero size after 1.9 seconds. At 2.5 seconds
    // in all it is full size, so the growth has to fall between the two checks.
    Step(1.9f);
    EXPECT_FLOAT_EQ(limit->hiredAllPanel->transform->LocalScale().x, 0.0f);
    Step(0.6f);
    EXPECT_NEAR(limit->hiredAllPanel->transform->LocalScale().x, 1.0f, 1e-3);
}

// The upgrade station at (0, 0, 5), opening its panel after 1 s.
class ShopUpgradeTest : public HiringTest {
protected:
    void SetUp() override {
        HiringTest::SetUp();
        ShopUpgrade::onUpgradeOpen.Subscribe([this] { ++opens; });
        BoostManager::onOtherUIOpen.Subscribe([this] { ++otherOpens; });
        BoostManager::onOtherUIClose.Subscribe([this] { ++otherCloses; });
        engine::Engine::BuildScope scope;
        engine::GameObject* object = engine::GameObject::Create("UpgradeStation");
        object->transform->SetPosition({0, 0, 5});
        // The station is entered and left through a trigger, which is put on the object before the
        // component that responds to it.
        MakeTrigger(object);
        station = object->AddComponent<ShopUpgrade>();
        station->panelOpenWaitTime = 1.0f;
        station->shopUpgradePanel = engine::GameObject::Create("Panel");
        station->shopUpgradePanel->SetActive(false);
        station->arrow = Child("Arrow", object->transform);
        // Gives the tutorial an arrow of its own, which the test expects to be hidden half a
        // second into a stay, well before the panel opens.
        Tutorial::I()->upgradeArrow = engine::GameObject::Create("UpgradeArrow");
    }

    ShopUpgrade* station = nullptr;
    int opens = 0, otherOpens = 0, otherCloses = 0;
};

TEST_F(ShopUpgradeTest, ThePanelOpensOncePerStayAfterTheWait) {
    // Two stays of 0.5 and 0.8 seconds add up to more than the one-second wait, yet nothing may
    // open: the time must not carry over. Another 0.4 seconds brings the second stay alone to 1.2
    // and opens the panel.
    StandAt(station->transform->Position());
    Step(0.5f);
    EXPECT_FALSE(Tutorial::I()->upgradeArrow->ActiveSelf());
    StepOff();
    Step(0.1f);
    // Stepping back restarts the wait.
    StandAt(station->transform->Position());
    Step(0.8f);
    EXPECT_EQ(opens, 0);
    Step(0.4f);
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(station->shopUpgradePanel->ActiveSelf());
    // Staying on for several more waits must not open the panel or announce it again.
    Step(3.0f);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(otherOpens, 1);
    StepOff();
    Step(0.1f);
    EXPECT_FALSE(station->shopUpgradePanel->ActiveSelf());
    // Two closes against one open: leaving the station announces a close each time, even after the
    // first short stay, when no panel had opened.
    EXPECT_EQ(otherCloses, 2);
}

}  // namespace
