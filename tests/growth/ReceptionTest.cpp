/*
 * Drives a reception desk through simulated time and checks its hiring rows, its unlock payment,
 * what survives a restart and its popup. The tests build a desk through the fixture, step the
 * engine so that the desk starts, act through desk methods, row buttons or the player's position,
 * and then read back the wallet, the waiters and the rows. Row options, prices and prefabs go in
 * before the desk's first frame, and subscriptions before the events they count. Simulated seconds
 * matter, because a desk restores its saved state about one second after it starts.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "HiringFixture.h"
#include "platform/Haptics.h"
#include "platform/SaveFile.h"

namespace {

using hiring_test::ReceptionFixture;

class ReceptionTest : public ReceptionFixture {
protected:
    // Subscribes before any desk exists, so that the count reported while a desk gets ready is
    // recorded too: it is the leading 3 in sliderCounts. Both lambdas write to members through
    // this, so they must not be invoked once the test object is gone.
    void SetUp() override {
        ReceptionFixture::SetUp();
        Reception::onWaiterBought.Subscribe([this](PlatformType) { ++hires; });
        Reception::onWaiterBoughtForSlider.Subscribe(
            [this](int left, PlatformType) { sliderCounts.push_back(left); });
    }

    // A desk already paid for, started and loaded.
    void BuildUnlockedDesk() {
        BuildDesk();
        engine->Step(1 / 60.f);
        desk->Activate();
        // Saved hires come back between 0.9 and 1.1 seconds into a desk's life, as the restart
        // test shows; stepping 1.1 seconds puts that moment behind the test before it hires
        // anyone.
        Step(1.1f);
        // Refreshes the buttons against the present wallet, so a test that calls Offers() next
        // doesn't have to wait for a periodic check.
        desk->CheckPricesToEnableBuyButton();
    }

    // Which rows offer a money button and an ad button now.
    std::vector<std::pair<bool, bool>> Offers() const {
        std::vector<std::pair<bool, bool>> offers;
        for (int i = 0; i < static_cast<int>(desk->activeWaiterButtons.size()); ++i) {
            WaiterButtonProperties* row = Row(i);
            // Later rows have no money button at all, so the pointer is tested before its object
            // is asked; the ad button is taken to exist on each row.
            offers.emplace_back(row->buyButton && row->buyButton->gameObject->ActiveSelf(),
                                row->buyWithAdButton->gameObject->ActiveSelf());
        }
        return offers;
    }

    int hires = 0;
    // The number of waiters still to hire, in the order reported: 3 once the desk is ready, then 2
    // after the first hire.
    std::vector<int> sliderCounts;
};

struct RowCase {
    const char* name;
    // nullopt leaves the option unset, which is a different case from a document without the
    // field: the first gives 3 rows, the second none.
    std::optional<std::string> document;
    int rows;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// Derives from the fixture directly, not from ReceptionTest, since the row layout is checked
// without counting any hires.
class ReceptionRowsTest : public ReceptionFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ReceptionRowsTest, WaiterOptionsDecideTheRows) {
    if (GetParam().document) SetWaiterOptions(*GetParam().document);
    // Eight prices, one for each row of the largest case, so that no row in these cases differs
    // merely for want of a price.
    pricing->waiterPrices = {100, 200, 300, 400, 500, 600, 700, 800};
    BuildDesk();
    engine->Step(1 / 60.f);
    // These two are assertions rather than expectations because the loop below indexes rows by the
    // expected count.
    ASSERT_EQ(desk->maxWaiterCount, GetParam().rows);
    ASSERT_EQ(static_cast<int>(desk->activeWaiterButtons.size()), GetParam().rows);
    for (int i = 0; i < GetParam().rows; ++i) {
        WaiterButtonProperties* row = Row(i);
        // Rows hang 247 units apart from the top at 1128, so row 2 lies at 1128 - 494 = 634.
        EXPECT_NEAR(row->GetComponent<engine::RectTransform>()->AnchoredPosition().y,
                    1128.0f - 247.0f * i, 1e-3);
        EXPECT_EQ(row->waiterName->text, "Waiter " + std::to_string(i + 1));
        // Rows 0 and 1 sell for money or their ad price; later rows are ad-only and free.
        EXPECT_EQ(row->buyButton != nullptr, i < 2) << i;
        // The ad price is half the money price: row 1 costs $200, or $100 with an ad.
        EXPECT_EQ(row->waiterPriceText->text, i < 2 ? "$" + std::to_string(100 * (i + 1)) : "");
        EXPECT_EQ(row->waiterPriceWithAdText->text,
                  i < 2 ? "$" + std::to_string(50 * (i + 1)) : "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReceptionRowsTest,
    ::testing::Values(RowCase{"NoDocument", std::nullopt, 3}, RowCase{"NoField", "{}", 0},
                      RowCase{"Five", "{\"waiterCount\": 5}", 5},
                      RowCase{"TwelveClampedToTheSavedFlags", "{\"waiterCount\": 12}", 8},
                      RowCase{"Negative", "{\"waiterCount\": -1}", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceptionTest, AMoneyHireChargesExactlyAndMovesTheRows) {
    BuildUnlockedDesk();
    // Nothing has been hired yet; this single entry is the desk telling its slider that all three
    // places are free.
    EXPECT_EQ(sliderCounts, std::vector<int>{3});
    EXPECT_EQ(Offers(),
              (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}, {false, false}}));

    // One short of the price of 100. BuyWaiter is then called directly, past the disabled button,
    // to show that the method itself refuses an unaffordable hire.
    wallet->SetScore(99);
    desk->CheckPricesToEnableBuyButton();
    EXPECT_FALSE(Row(0)->buyButton->interactable);
    desk->BuyWaiter(0);
    EXPECT_EQ(hires, 0);
    EXPECT_EQ(wallet->score, 99);

    wallet->SetScore(100);
    desk->CheckPricesToEnableBuyButton();
    ASSERT_TRUE(Row(0)->buyButton->interactable);
    engine::Haptics::ClearImpulses();
    desk->buyWaiterUI->SetActive(true);
    // Goes through the real button, so the link from a click to the hire is covered as well as the
    // hire itself. The wallet holds exactly the price, which must be enough and leave 0.
    ASSERT_TRUE(Row(0)->buyButton->Click());
    EXPECT_EQ(wallet->score, 0);
    EXPECT_EQ(hires, 1);
    EXPECT_EQ(Waiters(), 1);
    EXPECT_EQ(desk->boughtWaiterCount, 1);
    EXPECT_TRUE(SaveManager::I()->unlockedWaiters[PlatformType::Burger][0]);
    EXPECT_FALSE(SaveManager::I()->unlockedWaiters[PlatformType::Burger][1]);
    EXPECT_EQ(sliderCounts, (std::vector<int>{3, 2}));
    EXPECT_TRUE(Row(0)->okButton->ActiveSelf());
    EXPECT_EQ(Row(0)->GetComponent<engine::Image>()->sprite, "row_bought");
    EXPECT_FLOAT_EQ(Row(0)->waiterImage->color.a, 1.0f);
    // The offer moves on at once: row 0 loses both buttons and row 1 gains them, before any
    // animation has run.
    EXPECT_EQ(Offers(),
              (std::vector<std::pair<bool, bool>>{{false, false}, {true, true}, {false, false}}));

    // The hired row fades and leaves; the next one moves up to the top.
    Step(1.0f);
    EXPECT_FALSE(Row(0)->gameObject->ActiveSelf());
    EXPECT_NEAR(Row(1)->transform->LocalPosition().y, 1128.0f, 1e-3);
    EXPECT_NEAR(Row(2)->transform->LocalPosition().y, 1128.0f - 247.0f, 1e-3);

    // Only the next row may be hired.
    wallet->SetScore(1000);
    // Row 1 is next, so row 2 is refused although the wallet could pay.
    desk->BuyWaiter(2);
    EXPECT_EQ(hires, 1);
    EXPECT_EQ(wallet->score, 1000);
}

TEST_F(ReceptionTest, AdHiresChargeTheAdPriceOnTheFirstTwoRowsOnly) {
    BuildUnlockedDesk();
    wallet->SetScore(1000);
    desk->CheckPricesToEnableBuyButton();
    EXPECT_EQ(AdButton(Row(0))->price, 50);
    EXPECT_EQ(AdButton(Row(2))->price, 0);

    // Running wallet totals: 1000 - 50 = 950, then 950 - 100 = 850, and the third row is free, so
    // 850 stays.
    const int expected[] = {950, 850, 850};
    for (int i = 0; i < 3; ++i) {
        // Calls the result handler directly, as if the ad had been watched to its end, so no ad
        // has to be shown.
        AdButton(Row(i))->RewardedAdResultCallback(QLRewardedAdResult::Finished);
        EXPECT_EQ(wallet->score, expected[i]) << "row " << i;
    }
    EXPECT_EQ(hires, 3);
    EXPECT_EQ(Waiters(), 3);
    EXPECT_EQ(sliderCounts.back(), 0);
    for (auto [money, ad] : Offers()) EXPECT_FALSE(money || ad);
    // Every row is hired: nothing more to buy.
    desk->BuyWaiterWithAd(3);
    EXPECT_EQ(hires, 3);
}

TEST_F(ReceptionTest, ARowWithoutAPriceOffersNoButton) {
    // Four rows are asked for while the fixture's price list is left alone; the test relies on
    // that list not reaching the fourth row.
    SetWaiterOptions("{\"waiterCount\": 4}");
    BuildUnlockedDesk();
    for (int i = 0; i < 3; ++i) desk->BuyWaiterWithAd(i);
    EXPECT_EQ(hires, 3);
    // Row 3 is now the next to hire, so the missing buttons come from its lack of a price and not
    // from its turn.
    EXPECT_EQ(Offers().back(), (std::pair<bool, bool>{false, false}));
    desk->BuyWaiterWithAd(3);
    EXPECT_EQ(hires, 3);
}

TEST_F(ReceptionTest, StandingDrainsTheUnlockPriceThenTheDeskOpens) {
    int unlocked = 0, cameraOpens = 0;
    Reception::onReceptionUnlocked.Subscribe([&](PlatformType) { ++unlocked; });
    Reception::onWaiterPanelOpenForCamera.Subscribe([&] { ++cameraOpens; });
    BuildDesk();
    engine->Step(1 / 60.f);
    EXPECT_EQ(desk->price, 300);
    EXPECT_EQ(desk->priceText->text, "300");
    wallet->SetScore(1000);
    StandAt(desk->transform->Position());
    // Stays just under the half second after which payment begins.
    Step(0.45f);
    EXPECT_EQ(desk->price, 300);  // nothing drains in the first half second
    EXPECT_TRUE(desk->buyWaiterUI->ActiveSelf());
    // Nobody is hired at a locked desk.
    desk->BuyWaiter(0);
    desk->BuyWaiterWithAd(0);
    EXPECT_EQ(hires, 0);
    // Ample time for the whole price of 300 to drain, which leaves 1000 - 300 = 700.
    Step(8.0f);
    EXPECT_EQ(desk->price, 0);
    EXPECT_EQ(wallet->score, 700);
    EXPECT_TRUE(desk->IsUnlocked());
    EXPECT_FALSE(desk->unlockSection->ActiveSelf());
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(cameraOpens, 1);
    EXPECT_TRUE(engine::SaveFile().Load<bool>("BurgerReceptionUniqueName", false));
    EXPECT_EQ(desk->objectsToDestroyOnActivate.size(), 0u);
    // Unlocking destroys the listed scene objects as well as emptying the list.
    EXPECT_EQ(engine::GameObject::Find("Fence"), nullptr);
}

TEST_F(ReceptionTest, APartPaidUnlockSurvivesARestart) {
    BuildDesk();
    engine->Step(1 / 60.f);
    wallet->SetScore(1000);
    StandAt(desk->transform->Position());
    // Long enough to pay something but not everything. The exact amount is left open, and the two
    // assertions below only make sure that it is a true part payment.
    Step(2.5f);
    StepOff();
    Step(0.1f);
    const int left = desk->price;
    ASSERT_GT(left, 0);
    ASSERT_LT(left, 300);
    QuitAndRestart();
    BuildDesk();
    engine->Step(1 / 60.f);
    EXPECT_EQ(desk->price, left);

    // A saved 0 counts as nothing saved: the full price again.
    SaveManager::I()->SavePrice("BurgerReception", 0);
    QuitAndRestart();
    // Written again after the restart, so that the new desk reads 0 whatever was stored while the
    // old one was closing.
    SaveManager::I()->SavePrice("BurgerReception", 0);
    BuildDesk();
    engine->Step(1 / 60.f);
    EXPECT_EQ(desk->price, 300);
}

TEST_F(ReceptionTest, ARestartSpawnsTheSavedHiresOneSecondIn) {
    BuildUnlockedDesk();
    desk->BuyWaiterWithAd(0);
    desk->BuyWaiterWithAd(1);
    ASSERT_EQ(Waiters(), 2);
    QuitAndRestart();
    // The counter belongs to the test and keeps the two hires made above; it is cleared so that
    // only hires after the restart count.
    hires = 0;
    BuildDesk();
    Step(0.9f);
    EXPECT_EQ(Waiters(), 0);
    EXPECT_FALSE(desk->IsUnlocked());
    Step(0.2f);
    EXPECT_EQ(Waiters(), 2);
    EXPECT_EQ(desk->boughtWaiterCount, 2);
    EXPECT_TRUE(desk->IsUnlocked());
    EXPECT_EQ(hires, 0);  // restored waiters are no new hires
    desk->CheckPricesToEnableBuyButton();
    // Two hires are back, so the third row is next, and it offers only an ad.
    EXPECT_EQ(Offers(),
              (std::vector<std::pair<bool, bool>>{{false, false}, {false, false}, {false, true}}));
}

TEST_F(ReceptionTest, ALockedDeskSavesNoHireCount) {
    BuildDesk();
    engine->Step(1 / 60.f);
    // Sets a count that a locked desk could not have reached by hiring, to show that quitting
    // writes it only for an unlocked desk.
    desk->boughtWaiterCount = 2;
    QuitAndRestart();
    EXPECT_FALSE(engine::SaveFile().KeyExists("BurgerReceptionUniqueNameboughtWaiterCount"));
    BuildDesk();
    Step(1.5f);
    EXPECT_EQ(Waiters(), 0);
}

TEST_F(ReceptionTest, ALoweredRowCountStillSpawnsEverySavedHire) {
    engine::SaveFile().Save("BurgerReceptionUniqueName", true);
    // The key is the desk's unique name followed directly by the field name; with any other
    // spelling the desk would find no hires.
    engine::SaveFile().Save("BurgerReceptionUniqueNameboughtWaiterCount", 3);
    SetWaiterOptions("{\"waiterCount\": 2}");
    BuildDesk();
    Step(1.5f);
    // Spawning follows the saved count of 3 and not the 2 rows, so indexing rows by hires would
    // run past the end here.
    EXPECT_EQ(Waiters(), 3);
    for (auto [money, ad] : Offers()) EXPECT_FALSE(money || ad);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Row(i)->okButton->ActiveSelf());
}

TEST_F(ReceptionTest, EnteringAndLeavingOpenAndCloseThePanel) {
    int opens = 0, closes = 0, otherOpen = 0, otherClose = 0;
    Reception::onWaiterPanelOpen.Subscribe([&](PlatformType) { ++opens; });
    Reception::onWaiterPanelCloseForCamera.Subscribe([&] { ++closes; });
    BoostManager::onOtherUIOpen.Subscribe([&] { ++otherOpen; });
    BoostManager::onOtherUIClose.Subscribe([&] { ++otherClose; });
    BuildUnlockedDesk();
    StandAt(desk->transform->Position());
    Step(0.5f);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(otherOpen, 1);
    EXPECT_TRUE(desk->isPlayerColliding);
    EXPECT_TRUE(desk->waitersPanel->ActiveSelf());
    EXPECT_FALSE(desk->upgradePanel->ActiveSelf());
    EXPECT_NEAR(desk->buyWaiterUI->transform->LocalScale().x, 1.1f, 1e-3);
    // The prices are checked again every second while the player stays.
    wallet->SetScore(100);
    // Changing the wallet alone doesn't refresh the row; the button stays disabled until the next
    // periodic check.
    EXPECT_FALSE(Row(0)->buyButton->interactable);
    Step(1.0f);
    EXPECT_TRUE(Row(0)->buyButton->interactable);
    StepOff();
    Step(0.5f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(otherClose, 1);
    EXPECT_FALSE(desk->isPlayerColliding);
    EXPECT_NEAR(desk->buyWaiterUI->transform->LocalScale().x, 0.0f, 1e-3);
}

TEST_F(ReceptionTest, ThePopupWaitsForTheFirstSpeedBoost) {
    BuildDesk();
    engine::GameObject* popup = PopupTemplate<ReceptionRewardedPopupButton>();
    // Assigned before the first frame, in which the desk creates its popup collider.
    platform->receptionPopupRewardedPrefab = popup;
    engine->Step(1 / 60.f);
    ASSERT_TRUE(desk->rewardedPopupCollider);
    EXPECT_FALSE(desk->rewardedPopupCollider->Enabled());
    SpeedBoostManager::onSpeedBoostActivated.Invoke();
    // The event alone is not enough: the collider stays off until the first speed boost has also
    // been saved.
    EXPECT_FALSE(desk->rewardedPopupCollider->Enabled());
    SaveManager::I()->SaveFirstBoost(BoostStyle::Speed);
    SpeedBoostManager::onSpeedBoostActivated.Invoke();
    EXPECT_TRUE(desk->rewardedPopupCollider->Enabled());

    // Sold at the menu boards instead: no popup at all.
    RemoteConfig::GetInstance().SetValue("MenuBoardExtraMoneyUpgrade",
                                         "{\"value\": {\"upgradeFromMenuBoard\": true}}");
    // The setting is read when a desk starts, so a new desk is needed to see it.
    QuitAndRestart();
    BuildDesk();
    platform->receptionPopupRewardedPrefab = PopupTemplate<ReceptionRewardedPopupButton>();
    engine->Step(1 / 60.f);
    EXPECT_FALSE(desk->rewardedPopupCollider);
}

}  // namespace
