/*
 * Puts a land's menu-board manager and one price board into a scene built in code and checks what
 * they show, hide and save. The tests set the remote value and the scene flags they need before
 * building, then step a frame so that the components have run before anything is checked. After
 * that they act through static events or direct calls on the board and its popup button. The
 * results are read back from the price texts, the objects' own active flags, UpgradeManager's
 * payment level and the save file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "HiringFixture.h"
#include "core/CustomerUpgrades.h"
#include "core/purchase/RewardedPopUp.h"
#include "platform/SaveFile.h"
#include "presentation/camera/CameraOffsetChange.h"

namespace {

using hiring_test::HiringTest;

// A land's menu-board manager and one board: customer pay 10, a five-level
// payment table whose extra pay is 1, 2, 4, 6, 8.
class MenuBoardTest : public HiringTest {
protected:
    void SetUp() override {
        HiringTest::SetUp();
        pricing = std::make_shared<PricingSettings>();
        pricing->platformType = PlatformType::Burger;
        pricing->platformCustomerPay = 10;
        table = std::make_shared<CustomerUpgrades>();
        for (int pay : {1, 2, 4, 6, 8}) table->extraPayLevels.emplace_back(pay, 100);
        ScriptableBase::SetAssetsFolder(dir);  // the manager's shared table is this one
        // Repeats the extra pays of `table`. Change both together, or the manager and the board
        // would work from different numbers.
        WriteRaw(dir + "/settings/CustomerUpgrades.json",
                 R"({"extraPayLevels": [{"extraPay": 1}, {"extraPay": 2}, {"extraPay": 4},
                                        {"extraPay": 6}, {"extraPay": 8}]})");
    }

    // Makes the scene afresh on each call and points `manager` and `board` at the new components,
    // so a test that restarts has to call it again before using either. Pricing and table are
    // shared with the board, not rebuilt.
    void Build() {
        engine::Engine::BuildScope scope;
        engine::GameObject* land = engine::GameObject::Create("BurgerLand");
        manager = land->AddComponent<MenuBoardManager>();
        engine::GameObject* object = Child("BurgerMenuBoard", land->transform);
        MakeTrigger(object);
        board = object->AddComponent<MenuPriceBoard>();
        board->pricing = pricing;
        board->upgrades = table;
        board->price1Text = TextChild("Price1", object->transform);
        board->price2Text = TextChild("Price2", object->transform);
        board->menuBoardTransform = Child("Visual", object->transform);
        board->maxLevelButton = Child("Max", object->transform);
        // Starts hidden, so a later active flag can only come from the code under test.
        board->maxLevelButton->SetActive(false);
        board->rewardedPopupObject = Child("Popup", object->transform);
        board->firstBuyButton = Child("FirstBuyButton", board->rewardedPopupObject->transform);
        engine::Button* adButton = ButtonChild("AdButton", board->rewardedPopupObject->transform);
        board->popupButtonScript = adButton->gameObject->AddComponent<MenuBoardPopupButton>();
        manager->menuBoards = {object};
        manager->extraMoneyItemHolders = {Child("PaymentRow", land->transform)};
        engine::GameObject* other = Child("OtherRow", land->transform);
        // The start height of 100 is the base for the remote test, which expects the row either
        // here or 280 higher.
        engine::EnsureRectTransform(other)->SetAnchoredPosition({0, 100});
        manager->otherElementsUpgradeCanvas = {other};
        manager->disableObjectsWhenMenuActive = {Child("Hidden", land->transform)};
    }

    // Only ever raises the level: asking for the current level or a lower one does nothing. With
    // nothing bought the level is -1, so the first step up gives level 0, the first table row. A
    // level that UpgradeManager never reaches would keep the loop running, so stay within the five
    // rows, 0 to 4.
    void SetPaymentLevel(int level) {
        UpgradeManager* levels = UpgradeManager::I();
        while (levels->GetCustomerPaymentUpgradeLevel(LandType::BurgerLand) < level)
            levels->IncreaseCustomerPaymentUpgradeLevel(LandType::BurgerLand);
    }

    // An empty optional sets nothing at all, which stands for a missing remote document. It does
    // not take back a value set earlier.
    static void SetSwitch(std::optional<bool> on) {
        if (on)
            RemoteConfig::GetInstance().SetValue(
                "MenuBoardExtraMoneyUpgrade",
                std::string("{\"value\": {\"upgradeFromMenuBoard\": ") + (*on ? "true" : "false") +
                    "}}");
    }

    std::shared_ptr<PricingSettings> pricing;
    std::shared_ptr<CustomerUpgrades> table;
    MenuBoardManager* manager = nullptr;
    MenuPriceBoard* board = nullptr;
};

// The price is five items at customer pay plus the extra pay of the current level. At level -1
// that is 5 x (10 + 0) = 50, at level 2 it is 5 x (10 + 4) = 70 and at level 4 it is 5 x (10 + 8)
// = 90.
TEST_F(MenuBoardTest, ShowsFiveItemsOfPayAndExtraPay) {
    SceneLoader::isLevelBased = true;
    Build();
    engine->Step(1 / 60.f);
    EXPECT_EQ(board->price1Text->text, "$50");  // nothing bought: no extra pay
    SetPaymentLevel(2);
    // Raised by hand because SetPaymentLevel goes straight to UpgradeManager. The texts must be
    // right as soon as Invoke returns, as no frame is stepped in between.
    MenuPriceBoard::onSetCustomerExtraPay.Invoke();
    EXPECT_EQ(board->price1Text->text, "$70");
    EXPECT_EQ(board->price2Text->text, "$70");
    SetPaymentLevel(3);
    MenuPriceBoard::onSetCustomerExtraPay.Invoke();
    // Level 3 is the fourth of five rows, so one upgrade is still left; only at level 4 may the
    // button show.
    EXPECT_FALSE(board->maxLevelButton->ActiveSelf());
    SetPaymentLevel(4);
    MenuPriceBoard::onSetCustomerExtraPay.Invoke();
    EXPECT_TRUE(board->maxLevelButton->ActiveSelf());
    EXPECT_EQ(board->price1Text->text, "$90");
}

// The optional switch and `singleLevel` are the inputs, the three flags after them the expected
// scene. `paymentRowShown` also decides the hidden object's state and the height of the other row.
struct RemoteCase {
    const char* name;
    std::optional<bool> upgradeFromMenuBoard;
    bool singleLevel;
    bool boardShown;
    bool popupShown;
    bool paymentRowShown;
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the struct's raw bytes.
void PrintTo(const RemoteCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuBoardRemoteTest : public MenuBoardTest,
                            public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(MenuBoardRemoteTest, TheRemoteSwitchArrangesTheScene) {
    const RemoteCase& c = GetParam();
    SetSwitch(c.upgradeFromMenuBoard);
    SceneLoader::isSingleLevel = c.singleLevel;
    SceneLoader::isLevelBased = !c.singleLevel;
    Build();
    engine->Step(1 / 60.f);
    // With no document the manager must end up with the switch off.
    EXPECT_EQ(manager->upgradeFromMenuBoard, c.upgradeFromMenuBoard.value_or(false));
    EXPECT_EQ(board->gameObject->ActiveSelf(), c.boardShown);
    EXPECT_EQ(board->rewardedPopupObject->ActiveSelf(), c.popupShown);
    EXPECT_EQ(manager->extraMoneyItemHolders[0]->ActiveSelf(), c.paymentRowShown);
    EXPECT_EQ(manager->disableObjectsWhenMenuActive[0]->ActiveSelf(), c.paymentRowShown);
    const float y = manager->otherElementsUpgradeCanvas[0]
                        ->GetComponent<engine::RectTransform>()
                        ->AnchoredPosition()
                        .y;
    // When the payment row is gone the other row moves from 100 to 380, a shift of 280.
    EXPECT_FLOAT_EQ(y, c.paymentRowShown ? 100.0f : 380.0f);
}

// In the first case the popup counts as shown although the board above it is off, because
// ActiveSelf reports an object's own flag and not its parent's. The name generator needs unique
// names made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Remote, MenuBoardRemoteTest,
    ::testing::Values(RemoteCase{"NoDocumentSingleLevel", std::nullopt, true, false, true, true},
                      RemoteCase{"NoDocumentLandBased", std::nullopt, false, true, false, true},
                      RemoteCase{"SwitchedOn", true, true, true, true, false},
                      RemoteCase{"SwitchedOffLandBased", false, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the free offer through its whole life: shown when the popup opens, taken once, then gone
// on reopening, after a restart and after the wipe between levels.
TEST_F(MenuBoardTest, TheFreeFirstUpgradeIsOfferedOnce) {
    std::vector<std::tuple<std::string, LandType, int>> events;
    ShopUpgrade::onLandUpgradeHappen.Subscribe(
        [&](std::string key, LandType land, int level) { events.emplace_back(key, land, level); });
    int managerEvents = 0, wallEvents = 0;
    MenuBoardManager::onMenuBoardUpgraded.Subscribe([&](LandType) { ++managerEvents; });
    // Opening the popup reports a wall hit without any wall: no transform, and the vertical flag
    // set.
    CameraOffsetChange::onCollideWithWall.Subscribe([&](engine::Transform* node, bool vertical) {
        EXPECT_EQ(node, nullptr);
        EXPECT_TRUE(vertical);
        ++wallEvents;
    });
    SetSwitch(true);
    Build();
    engine->Step(1 / 60.f);
    RewardedPopUp::onRewardedPopupOpened.Invoke();
    EXPECT_TRUE(board->firstBuyButton->ActiveSelf());
    EXPECT_EQ(wallEvents, 1);
    // A balance of 10 would reveal any charge, since the score must still be 10 after the click.
    wallet->SetScore(10);
    board->FirstButtonClickWithoutAd();
    EXPECT_EQ(wallet->score, 10);
    EXPECT_FALSE(board->firstBuyButton->ActiveSelf());
    // One step up from -1, so the first row applies and the price becomes 5 x (10 + 1) = 55.
    EXPECT_EQ(UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(LandType::BurgerLand), 0);
    EXPECT_EQ(events, (std::vector<std::tuple<std::string, LandType, int>>{
                          {"CUSTOMER_PAYMENT_UPGRADE_LEVEL", LandType::BurgerLand, 0}}));
    EXPECT_EQ(managerEvents, 1);
    EXPECT_EQ(board->price1Text->text, "$55");
    // The test never asks for a save, so the click itself must have written the level.
    EXPECT_TRUE(engine::SaveFile().KeyExists("CUSTOMER_PAYMENT_UPGRADE_LEVEL"));
    RewardedPopUp::onRewardedPopupOpened.Invoke();
    EXPECT_FALSE(board->firstBuyButton->ActiveSelf());

    // An ad upgrade of another land is not this manager's.
    MenuBoardPopupButton::onMenuBoardUpgraded.Invoke(LandType::BBQLand);
    EXPECT_EQ(managerEvents, 1);

    QuitAndRestart();
    SetSwitch(true);
    Build();
    engine->Step(1 / 60.f);
    EXPECT_FALSE(board->firstBuyButton->ActiveSelf());

    // The flag outlives the change to the next level.
    SaveManager::I()->ClearAllDataBeforeNextLevel();
    QuitAndRestart();
    SetSwitch(true);
    Build();
    engine->Step(1 / 60.f);
    EXPECT_FALSE(board->firstBuyButton->ActiveSelf());
    // The level is back at -1, just as before the first purchase, so the hidden button cannot be
    // worked out from the level. It depends on a flag of its own that the wipe keeps.
    EXPECT_EQ(UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(LandType::BurgerLand), -1);
}

// Going from -1 to the last level, 4, takes five finished ads. The sixth and seventh must change
// nothing, neither running past the table nor altering the price.
TEST_F(MenuBoardTest, AnAdUpgradeRaisesTheLevelUpToTheLast) {
    SetSwitch(true);
    Build();
    engine->Step(1 / 60.f);
    for (int i = 0; i < 7; ++i)
        board->popupButtonScript->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_EQ(UpgradeManager::I()->GetCustomerPaymentUpgradeLevel(LandType::BurgerLand), 4);
    EXPECT_EQ(board->price1Text->text, "$90");
    EXPECT_TRUE(board->maxLevelButton->ActiveSelf());
    // The visual bounced and is back at its start scale.
    Step(0.5f);
    EXPECT_NEAR(board->menuBoardTransform->transform->LocalScale().x, 1.0f, 1e-4);
}

}  // namespace
