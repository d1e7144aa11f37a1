/*
 * Plays the pads that sell the next part of a burger platform and checks what a purchase changes:
 * the wallet, the part count, the save record, the tiles and the next pad. The three ways to buy
 * are standing on the pad, the popup's money button and an ad. The fixture tests set prices,
 * limits and popup mode first, then build the platform, run one frame and only then act. A
 * parameterized fixture buys parts until no pad is left.
 */
#include <gtest/gtest.h>

#include <string>

#include "PartsFixture.h"
#include "platform/Haptics.h"

namespace {

using parts_test::PartsTest;

class ExtendRestaurantTest : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        // Both events are static and the handlers capture this, so they must be cleared before the
        // fixture is destroyed.
        ExtendRestaurant::onPlatformExtended.Subscribe([this](PlatformType type) {
            ++purchases;
            EXPECT_EQ(type, PlatformType::Burger);
        });
        Score::onSpendingMoneyStay.Subscribe([this] { ++spendingStarts; });
    }

    engine::Button* MoneyButton(ExtendRestaurant* pad) const {
        return pad->rewardedPopup ? pad->rewardedPopup->normalBuyButton.Get() : nullptr;
    }

    int purchases = 0;
    int spendingStarts = 0;
};

TEST_F(ExtendRestaurantTest, StandingBuysThePartAndItsPadSellsTheNext) {
    BuildPlatform();
    engine->Step(1 / 60.f);
    wallet->SetScore(1000);
    EXPECT_EQ(scenePad->price, 100);
    EXPECT_EQ(scenePad->PriceKey(), "Burgerextend0");
    EXPECT_EQ(scenePad->priceText->text, "100");
    EXPECT_FALSE(scenePad->rewardedPopup);  // the first burger pads offer no ad

    StandAt(scenePad->transform->Position());
    Step(6.0f);
    StepOff();
    Step(0.1f);

    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(spendingStarts, 1);
    // 1000 minus one price of 100: six seconds of standing pay for one part and no more.
    EXPECT_EQ(wallet->score, 900);
    EXPECT_EQ(parts->extendPartCount, 1);
    EXPECT_EQ(extended, std::vector<int>{0});
    ASSERT_TRUE(SaveManager::I()->burgerPlatformData);
    EXPECT_EQ(SaveManager::I()->burgerPlatformData->UnlockedParts.size(), 1u);

    std::vector<TableUnlock*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[1]->GetComponent<SlotAndPartIndex>()->slotIndex, 1);
    EXPECT_EQ(tiles[0]->price, 10);  // the table price of the part's own index

    ExtendRestaurant* next = OpenPad();
    ASSERT_NE(next, nullptr);
    EXPECT_NEAR(next->transform->Position().z, kPartStep + 5, 1e-4);
    EXPECT_EQ(next->PriceKey(), "Burgerextend1");
    EXPECT_EQ(next->price, 200);
}

TEST_F(ExtendRestaurantTest, AnEmptyWalletNeverCompletesThePad) {
    BuildPlatform();
    engine->Step(1 / 60.f);
    StandAt(scenePad->transform->Position());
    Step(4.0f);
    EXPECT_EQ(scenePad->price, 100);
    EXPECT_EQ(purchases, 0);
}

TEST_F(ExtendRestaurantTest, WithMoneyButtonsStandingDrainsNothingAndThePopupSells) {
    // Comes before BuildPlatform so that the pad finds the mode already on when it starts.
    EnablePopupMode(true);
    BuildPlatform();
    engine->Step(1 / 60.f);
    wallet->SetScore(1000);
    EXPECT_EQ(scenePad->priceText->text, "");
    ASSERT_TRUE(scenePad->rewardedPopup);

    StandAt(scenePad->transform->Position());
    Step(3.0f);
    EXPECT_EQ(wallet->score, 1000);
    EXPECT_EQ(spendingStarts, 0);
    ASSERT_TRUE(MoneyButton(scenePad));
    ASSERT_TRUE(MoneyButton(scenePad)->interactable);
    MoneyButton(scenePad)->Click();
    EXPECT_EQ(wallet->score, 900);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(parts->extendPartCount, 1);
}

TEST_F(ExtendRestaurantTest, TheMoneyButtonChecksTheWalletAgain) {
    EnablePopupMode(true);
    BuildPlatform();
    engine->Step(1 / 60.f);
    wallet->SetScore(1000);
    StandAt(scenePad->transform->Position());
    Step(0.5f);
    ASSERT_TRUE(MoneyButton(scenePad) && MoneyButton(scenePad)->interactable);
    // No frame runs between the drop to 50 and the call, so the check can't rest on the button's
    // state, which was interactable a moment ago. The handler itself has to compare 50 with the
    // price of 100.
    wallet->SetScore(50);
    scenePad->ExtendWithNormalPopupButton();
    EXPECT_EQ(wallet->score, 50);
    EXPECT_EQ(purchases, 0);
}

TEST_F(ExtendRestaurantTest, AnAdBuysOnceAndChargesNothing) {
    BuildPlatform();
    engine->Step(1 / 60.f);
    wallet->SetScore(40);
    engine::Haptics::ClearImpulses();
    scenePad->ExtendPartWithAd();
    scenePad->ExtendPartWithAd();  // an ad that completes again changes nothing
    engine->Step(1 / 60.f);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(wallet->score, 40);
    EXPECT_EQ(parts->extendPartCount, 1);
    EXPECT_EQ(engine::Haptics::Impulses().size(), 1u);
}

TEST_F(ExtendRestaurantTest, TheFirstBurgerPadWaitsForTheTutorialAndNeverOffersAnAd) {
    EnablePopupMode(true);
    {
        // The inner braces end the build scope before the first step, so isFirstExtend is set
        // while the platform is still being put together.
        engine::Engine::BuildScope scope;
        BuildPlatform();
        scenePad->isFirstExtend = true;
    }
    engine->Step(1 / 60.f);
    ASSERT_TRUE(scenePad->rewardedPopup);
    EXPECT_TRUE(scenePad->rewardedPopup->isLockActive);
    EXPECT_TRUE(scenePad->rewardedPopup->overrideDontShowAdButton);
    ExtendRestaurant::onExtendTutorialStarted.Invoke(nullptr);  // another pad's
    EXPECT_TRUE(scenePad->rewardedPopup->isLockActive);
    ExtendRestaurant::onExtendTutorialStarted.Invoke(scenePad);
    // The lock opens only for the event that carries this very pad, and the ban on the ad button
    // outlasts it.
    EXPECT_FALSE(scenePad->rewardedPopup->isLockActive);
    EXPECT_TRUE(scenePad->rewardedPopup->overrideDontShowAdButton);
}

TEST_F(ExtendRestaurantTest, AShortPriceListRepeatsItsLastPrice) {
    pricing->platformExtend = {100, 150};
    BuildPlatform();
    engine->Step(1 / 60.f);
    // Two purchases use up both prices, so the open pad has index 2, past the end of the list, and
    // takes the last entry, 150.
    BuyParts(2);
    ASSERT_NE(OpenPad(), nullptr);
    EXPECT_EQ(OpenPad()->price, 150);
}

struct TemplateCase {
    const char* name;
    // 0 sets no remote limit, which leaves the number of descriptions to decide.
    int remoteLimit;
    int descriptions;
    std::vector<std::string> parts;  // template of each part bought
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TemplateCase.
void PrintTo(const TemplateCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtendTemplateTest : public PartsTest, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(ExtendTemplateTest, TheLastPartUsesTheLastTemplate) {
    const TemplateCase& c = GetParam();
    if (c.remoteLimit) SetLimit(c.remoteLimit);
    BuildPlatform(c.descriptions);
    engine->Step(1 / 60.f);
    std::vector<std::string> built;
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
        ExtendRestaurant* pad = OpenPad();
        ASSERT_NE(pad, nullptr) << "no pad for part " << i;
        pad->ExtendPartWithAd();
        // Read right after the purchase, when the newest part is the last child of the parts
        // object.
        built.push_back(
            parts->transform->GetChild(parts->transform->ChildCount() - 1)->gameObject->name);
        engine->Step(1 / 60.f);
    }
    EXPECT_EQ(built, c.parts);
    EXPECT_EQ(OpenPad(), nullptr);  // the last template brings no pad
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores. In RemoteOne a limit of 1 wins over five descriptions, and the first part bought is
// already the last.
INSTANTIATE_TEST_SUITE_P(
    Limits, ExtendTemplateTest,
    ::testing::Values(TemplateCase{"RemoteThree", 3, 0, {"Part", "Part", "LastPart"}},
                      TemplateCase{"ZeroUsesTheDescriptions", 0, 2, {"Part", "LastPart"}},
                      TemplateCase{"RemoteOne", 1, 5, {"LastPart"}}),
    [](const auto& info) { return std::string(info.param.name); });

// 25 comes back as MaxParts while 3 passes unchanged, so a configured limit can't exceed the
// record.
TEST(ExtendLimitTest, IsCappedAtWhatTheSaveRecordHolds) {
    EXPECT_EQ(PlatformParts::ExtendLimit(PlatformType::Burger, 25), PlatformPart::MaxParts);
    EXPECT_EQ(PlatformParts::ExtendLimit(PlatformType::Burger, 3), 3);
}

}  // namespace
