/*
 * Checks the popup that offers an unlock by ad or by money: when the remote document turns on the
 * money button, and what the popup shows as the player steps on and off. Popups are copied from a
 * template, given prices and run for one frame, after which the tests move the player and step
 * time. The mode, the wallet and the popup's own flags together decide which buttons appear, and
 * these are read when the popup opens.
 */
#include <gtest/gtest.h>

#include <string>

#include "PurchaseFixture.h"
#include "ads/RewardedAdButtonBase.h"
#include "core/purchase/RewardedPopUp.h"
#include "sdk/RemoteConfig.h"

namespace {

using purchase_test::PurchaseTest;

// The smallest concrete ad button for the template. Its reward does nothing, so the tests see the
// popup's behaviour alone.
class GrantingButton : public RewardedAdButtonBase {
protected:
    std::string ClassName() const override { return "GrantingButton"; }
    void OnRewardedFinished() override {}
};

struct ModeCase {
    const char* name;
    const char* document;  // null: no document
    bool popupMode;
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardedPopUpModeTest : public PurchaseTest,
                              public ::testing::WithParamInterface<ModeCase> {};

// The mode is on just when the document parses and its flag is true; a missing document, a missing
// flag and unreadable text all count as off.
TEST_P(RewardedPopUpModeTest, FollowsTheRemoteDocument) {
    if (GetParam().document)
        RemoteConfig::GetInstance().SetValue("ExtendAdConfig", GetParam().document);
    EXPECT_EQ(RewardedPopUp::ShowNormalBuyButton(), GetParam().popupMode);
}

// The last case holds the bare flag name as its text, which would pass if the document were
// searched instead of parsed.
INSTANTIATE_TEST_SUITE_P(
    Documents, RewardedPopUpModeTest,
    ::testing::Values(
        ModeCase{"Absent", nullptr, false},
        ModeCase{"Enabled", R"({"value": {"moneyAndRewardedUIEnabled": true}})", true},
        ModeCase{"Disabled", R"({"value": {"moneyAndRewardedUIEnabled": false}})", false},
        ModeCase{"FlagMissing", R"({"value": {}})", false},
        ModeCase{"NotJson", "moneyAndRewardedUIEnabled", false}),
    [](const auto& info) { return std::string(info.param.name); });

class RewardedPopUpTest : public PurchaseTest {
protected:
    // The prices are set between copying and the first frame, so the labels checked afterwards are
    // made from these values and not from the template's.
    RewardedPopUp* CreatePopup(int price, int normalPrice) {
        engine::GameObject* copy = engine::Instantiate(
            PopupTemplate<GrantingButton>(), engine::Vector3{0, 0, 0}, engine::Quaternion{});
        RewardedPopUp* popup = copy->GetComponent<RewardedPopUp>();
        popup->price = price;
        popup->normalPrice = normalPrice;
        engine->Step(1 / 60.f);
        return popup;
    }
};

// A copy's references have to point at its own children. If they still led to the template, two
// popups would share one button and overwrite each other's labels.
TEST_F(RewardedPopUpTest, ACopyNamesItsOwnChildrenAndLabelsThem) {
    EnablePopupMode(true);
    RewardedPopUp* popup = CreatePopup(250, 900);
    ASSERT_TRUE(popup->popupButton);
    EXPECT_TRUE(popup->popupButton->transform->IsChildOf(popup->transform));
    ASSERT_TRUE(popup->rewardedAdBase);
    EXPECT_EQ(popup->rewardedAdBase->price, 250);
    EXPECT_EQ(popup->popupButtonText->text, "$250");
    EXPECT_FALSE(popup->unlockFreeImage->ActiveSelf());
    EXPECT_EQ(popup->normalBuyPriceText->text, "$900");

    // A price of 0 shows the free image and an empty label, not "$0".
    RewardedPopUp* free = CreatePopup(0, 900);
    EXPECT_EQ(free->popupButtonText->text, "");
    EXPECT_TRUE(free->unlockFreeImage->ActiveSelf());
    EXPECT_NE(free->popupButton.Get(), popup->popupButton.Get());
}

TEST_F(RewardedPopUpTest, StandingInItShowsTheButtonsAndLeavingHidesThem) {
    EnablePopupMode(true);
    int opened = 0, closed = 0;
    RewardedPopUp::onRewardedPopupOpened.Subscribe([&] { ++opened; });
    RewardedPopUp::onRewardedPopupClosed.Subscribe([&] { ++closed; });
    RewardedPopUp* popup = CreatePopup(0, 500);
    // One short of the price of 500, the closest amount that must leave the button disabled.
    wallet->SetScore(499);

    StandAt({0, 0, 0});
    // Half a second is enough for the button to grow to full scale.
    Step(0.5f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(popup->popupButton->ActiveSelf());
    EXPECT_FLOAT_EQ(popup->popupButton->transform->LocalScale().x, 1.0f);
    ASSERT_TRUE(popup->normalBuyButton->gameObject->ActiveSelf());
    EXPECT_FALSE(popup->normalBuyButton->interactable);
    // Decided when shown: money earned meanwhile does not enable it.
    wallet->SetScore(5000);
    Step(0.2f);
    EXPECT_FALSE(popup->normalBuyButton->interactable);

    StepOff();
    // The closed event comes at once, while the buttons stay active until their shrinking ends, so
    // the test looks both during and after it.
    Step(0.1f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(popup->popupButton->ActiveSelf());  // still shrinking
    Step(0.5f);
    EXPECT_FALSE(popup->popupButton->ActiveSelf());
    EXPECT_FALSE(popup->normalBuyButton->gameObject->ActiveSelf());

    // A new opening decides again: the wallet now holds 5000 against 500, so the button is
    // enabled.
    StandAt({0, 0, 0});
    Step(0.5f);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(popup->normalBuyButton->interactable);
}

TEST_F(RewardedPopUpTest, WithoutPopupModeOnlyTheAdButtonShows) {
    RewardedPopUp* popup = CreatePopup(0, 500);
    // Far more than the price, so a hidden money button can only be due to the mode being off.
    wallet->SetScore(5000);
    StandAt({0, 0, 0});
    Step(0.5f);
    EXPECT_TRUE(popup->popupButton->ActiveSelf());
    EXPECT_FALSE(popup->normalBuyButton->gameObject->ActiveSelf());
}

TEST_F(RewardedPopUpTest, ALockedPopupShowsNothing) {
    EnablePopupMode(true);
    int opened = 0;
    RewardedPopUp::onRewardedPopupOpened.Subscribe([&] { ++opened; });
    RewardedPopUp* popup = CreatePopup(0, 500);
    // Set after the popup's first frame, so the lock must be looked at when the player arrives.
    // Neither the event nor the button may come through.
    popup->isLockActive = true;
    StandAt({0, 0, 0});
    Step(0.5f);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(popup->popupButton->ActiveSelf());
}

// With no ad button above it, the money button takes the place meant for a lone button. Height is
// read from the anchored position and depth from the local one.
TEST_F(RewardedPopUpTest, ASuppressedAdButtonMovesTheMoneyButtonUp) {
    EnablePopupMode(true);
    RewardedPopUp* popup = CreatePopup(0, 500);
    popup->overrideDontShowAdButton = true;
    StandAt({0, 0, 0});
    Step(0.5f);
    EXPECT_FALSE(popup->popupButton->ActiveSelf());
    ASSERT_TRUE(popup->normalBuyButton->gameObject->ActiveSelf());
    auto* rect = popup->normalBuyButton->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, RewardedPopUp::LoneMoneyButtonY);
    EXPECT_FLOAT_EQ(popup->normalBuyButton->transform->LocalPosition().z,
                    RewardedPopUp::LoneMoneyButtonZ);
}

}  // namespace
