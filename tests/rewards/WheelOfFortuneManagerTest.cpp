/*
 * Drives a prize wheel built in code and checks what the player sees and is paid. MakeWheel wires
 * a pad, disc, segments, panels and buttons to the manager, one frame starts it, and a spin comes
 * in through an ad result or the free spin button. Stepping kSpinAndPulse then carries the spin
 * through to the claim panel. Landing position and cooldown live in the save file, so tests that
 * need a saved value write it before the wheel starts; the remote setting for free spins follows
 * the same order. The last test covers the pointer on its own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BoostFixture.h"
#include "ads/WheelOfFortuneSpinRewardedButton.h"
#include "platform/Clock.h"
#include "platform/SaveFile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "rewards/WheelOfFortuneArrowMovement.h"
#include "sdk/RemoteConfig.h"

namespace {

constexpr float kSpinSeconds = 2.0f;
// Spin, four pulses, and a margin.
constexpr float kSpinAndPulse = kSpinSeconds + 0.8f;

class WheelOfFortuneManagerTest : public boost_test::BoostTest {
protected:
    void SetUp() override {
        BoostTest::SetUp();
        // The manager's events, isWheelActive and prizesCollected are static and outlive a wheel,
        // so they are reset both before and after a test. Otherwise a listener or a count from one
        // test could reach the next.
        WheelOfFortuneManager::ResetStatics();
        // A fixed start time makes the cooldown texts exact, because the saved cooldown is a date
        // and time compared with this clock.
        engine::Clock::Set(engine::DateTime(2026, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc));
    }
    void TearDown() override {
        WheelOfFortuneManager::ResetStatics();
        BoostTest::TearDown();
    }

    // Switches off the ad-only mode that applies when the document is absent. Call it before the
    // wheel's first frame, as the tests here do.
    static void FreeMode() {
        RemoteConfig::GetInstance().SetValue(WheelOfFortuneManager::RemoteDocument,
                                             R"({"value": {"isOnlyAd": false}})");
    }

    // A wheel of `prizes` (segment i stops at 10 × i degrees) with the landing
    // order; started by the next frame.
    WheelOfFortuneManager* MakeWheel(std::vector<PrizeProperties> prizes, std::vector<int> order) {
        // Lives until the function returns, so it covers the field assignments that come after
        // AddComponent. The manager must not start with half of its references set.
        engine::Engine::BuildScope scope;
        engine::GameObject* canvas = engine::GameObject::Create("WheelHUD");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* pad = engine::GameObject::Create("WheelPad");
        auto* trigger = pad->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        // Together with the pad at the origin this decides the visit test: a player at x = 10
        // stands off the pad, one at the origin stands on it.
        trigger->size = {2.0f, 1.0f, 2.0f};
        wheel = pad->AddComponent<WheelOfFortuneManager>();
        engine::GameObject* disc = engine::GameObject::Create("Wheel", pad->transform);
        wheel->mainWheel = disc->transform;
        for (std::size_t i = 0; i < prizes.size(); ++i) {
            FortuneWheelPart part;
            part.prizeProperties = prizes[i];
            part.partObject =
                engine::GameObject::Create("Part" + std::to_string(i), disc->transform);
            engine::GameObject* picture =
                engine::GameObject::Create("Picture", part.partObject->transform);
            picture->AddComponent<engine::SpriteRenderer>()->sprite = prizes[i].sprite;
            part.spriteObject = picture;
            part.text = Text("Label", part.partObject->transform);
            engine::GameObject* rim = engine::GameObject::Create("Rim", part.partObject->transform);
            // Gives the segment its outward direction. The distance of 2 does not set where the
            // prize picture ends up; the manager's wheelPartSpriteRadius does.
            rim->transform->SetLocalPosition({0.0f, 0.0f, 2.0f});
            part.edgePoint = rim->transform;
            // Holds degrees in spite of the field's name: segment 2 gets 20, and the wheel is
            // expected to rest at a yaw of 20.
            part.radian = 10.0f * static_cast<float>(i);
            wheel->wheelParts.push_back(part);
        }
        wheel->wheelSpinRow = std::move(order);
        wheel->wheelSpinDuration = kSpinSeconds;
        engine::Transform* c = canvas->transform;
        wheel->wheelCanvas = canvas;
        wheel->wheelSpinPanel = Panel("SpinPanel", c);
        wheel->wheelSpinPanelOnlyAd = Panel("SpinPanelOnlyAd", c);
        wheel->claimPrizePanel = Panel("ClaimPanel", c);
        wheel->freeSpinButton = Button("FreeSpin", wheel->wheelSpinPanel->transform);
        // Captures the fixture, not the wheel, so the click goes to whichever wheel the member
        // points to at that moment.
        wheel->freeSpinButton->onClick.AddListener([this] { wheel->ClickFreeSpinButton(); });
        wheel->freeSpinButtonImage =
            wheel->freeSpinButton->gameObject->AddComponent<engine::Image>();
        wheel->cooldownText = Text("Cooldown", wheel->wheelSpinPanel->transform);
        engine::Button* withAd = Button("SpinWithAd", wheel->wheelSpinPanel->transform);
        // There are two ad buttons with the same object name, one for each spin panel. This one
        // belongs to the panel with the free spin, onlyAdButton to the ad-only panel; both report
        // to the same manager.
        adButton = withAd->gameObject->AddComponent<WheelOfFortuneSpinRewardedButton>();
        adButton->wofManager = wheel;
        wheel->spinWithAdButton = withAd;
        engine::Button* onlyAd = Button("SpinWithAd", wheel->wheelSpinPanelOnlyAd->transform);
        onlyAdButton = onlyAd->gameObject->AddComponent<WheelOfFortuneSpinRewardedButton>();
        onlyAdButton->wofManager = wheel;
        wheel->claimPrizeButton = Button("Claim", wheel->claimPrizePanel->transform);
        wheel->claimPrizeExplanationText = Text("ClaimText", wheel->claimPrizePanel->transform);
        wheel->claimImage =
            engine::GameObject::Create("ClaimImage", c)->AddComponent<engine::Image>();
        wheel->moneyIconUI = engine::GameObject::CreateTemplate("MoneyIcon");
        return wheel;
    }

    // Amounts follow the segment index, so the claim text reveals where the wheel landed: segment
    // 0 pays 10, segment 2 pays 30, segment 5 pays 60.
    WheelOfFortuneManager* MakeMoneyWheel(std::vector<int> order, int segments = 6) {
        std::vector<PrizeProperties> prizes;
        for (int i = 0; i < segments; ++i)
            prizes.push_back({WheelPrizeType::Money, "money", 10 * (i + 1)});
        return MakeWheel(prizes, std::move(order));
    }

    engine::GameObject* Panel(const std::string& name, engine::Transform* parent) {
        engine::GameObject* panel = engine::GameObject::Create(name, parent);
        engine::EnsureRectTransform(panel);
        // Panels begin hidden, so a panel found active later was opened by the manager and not
        // left over from the setup.
        panel->SetActive(false);
        return panel;
    }

    // A rewarded spin, as the wrapper reports a watched ad.
    void AdSpin() { onlyAdButton->RewardedAdResultCallback(QLRewardedAdResult::Finished); }

    float WheelYaw() const {
        // Adding a full turn before the remainder folds small negative angles too: -340 and 380
        // both read as 20. A yaw below -360 would still come out negative.
        const float yaw = wheel->mainWheel->LocalEulerAngles().y;
        return std::fmod(yaw + 360.0f, 360.0f);
    }
    int SavedRow() const {
        // The default of -99 stands for "nothing saved". It differs from the positions the tests
        // save, including the negative one.
        return engine::SaveFile().Load<int>(WheelOfFortuneManager::RowKey, -99);
    }

    WheelOfFortuneManager* wheel = nullptr;
    WheelOfFortuneSpinRewardedButton* adButton = nullptr;
    WheelOfFortuneSpinRewardedButton* onlyAdButton = nullptr;
};

// The saved number is an index into the landing order, not a segment. The first spin reads entry
// 0, lands on segment 2 (yaw 20, 30$) and saves 1; the rebuilt wheel reads entry 1, lands on
// segment 0 (yaw 0, 10$) and saves 2.
TEST_F(WheelOfFortuneManagerTest, TheLandingOrderContinuesAcrossRestarts) {
    MakeMoneyWheel({2, 0, 5});
    Frames(1);
    AdSpin();
    Step(kSpinAndPulse);
    EXPECT_NEAR(WheelYaw(), 20.0f, 0.5f);
    EXPECT_EQ(wheel->claimPrizeExplanationText->text, "+30$");
    EXPECT_EQ(SavedRow(), 1);

    // A new run builds the wheel again; the saved position carries on.
    engine::DestroyImmediate(wheel->gameObject);
    // Must be given the same order as before, since the saved index means something only relative
    // to that list.
    MakeMoneyWheel({2, 0, 5});
    Frames(1);
    AdSpin();
    Step(kSpinAndPulse);
    EXPECT_EQ(wheel->claimPrizeExplanationText->text, "+10$");
    EXPECT_NEAR(WheelYaw(), 0.0f, 0.5f);
    EXPECT_EQ(SavedRow(), 2);
}

// One starting position in the order {2, 0, 5} and its outcome. saved and savedAfter are indexes
// into that order, while landsOn is the segment found there.
struct RowCase {
    const char* name;
    int saved;
    int landsOn;  // segment
    int savedAfter;
};

class WheelRowTest : public WheelOfFortuneManagerTest,
                     public ::testing::WithParamInterface<RowCase> {};

TEST_P(WheelRowTest, ASavedPositionOutsideTheOrderStartsAgain) {
    const RowCase& c = GetParam();
    // Written before the wheel is built, so that the manager meets the odd value on its first
    // spin.
    engine::SaveFile().Save(WheelOfFortuneManager::RowKey, c.saved);
    MakeMoneyWheel({2, 0, 5});
    Frames(1);
    AdSpin();
    Step(kSpinAndPulse);
    EXPECT_EQ(wheel->claimPrizeExplanationText->text,
              "+" + std::to_string(10 * (c.landsOn + 1)) + "$");
    EXPECT_EQ(SavedRow(), c.savedAfter);
}

// Index 1 lands on segment 0 and saves 2; index 2 lands on segment 5 and saves 3. That 3 is one
// past the last entry and is stored as it is; the wrap happens on the next spin, as AtTheEnd
// shows. 3, 9 and -4 all fall back to entry 0, so they land on segment 2 and save 1.
INSTANTIATE_TEST_SUITE_P(Rows, WheelRowTest,
                         ::testing::Values(RowCase{"Second", 1, 0, 2}, RowCase{"Last", 2, 5, 3},
                                           RowCase{"AtTheEnd", 3, 2, 1},
                                           RowCase{"PastTheEnd", 9, 2, 1},
                                           RowCase{"Negative", -4, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers an empty order and two entries outside the six segments, whose valid indexes are 0 to 5.
// The player must get the spin panel back instead of being left with no panel open.
TEST_F(WheelOfFortuneManagerTest, AnOrderThatNamesNoSegmentSpinsNothingAndShowsThePanelAgain) {
    for (const std::vector<int>& order :
         {std::vector<int>{}, std::vector<int>{7}, std::vector<int>{-1}}) {
        // Clears the position left by the previous turn of the loop, so each order is read from
        // its first entry.
        engine::SaveFile().DeleteKey(WheelOfFortuneManager::RowKey);
        MakeMoneyWheel(order);
        Frames(1);
        wheel->OpenWheelOfFortuneCanvas();
        AdSpin();
        Step(kSpinAndPulse);
        EXPECT_TRUE(wheel->wheelSpinPanelOnlyAd->ActiveSelf());
        EXPECT_FALSE(wheel->claimPrizePanel->ActiveSelf());
        // A listener left behind here would fire at the end of a later spin, although this one
        // never ran.
        EXPECT_EQ(WheelOfFortuneManager::onWheelSpinEnds.ListenerCount(), 0u);
        // Compared exactly, without a tolerance, because the disc must not have moved at all.
        EXPECT_EQ(WheelYaw(), 0.0f);
        engine::DestroyImmediate(wheel->gameObject);
    }
}

// Ad-only is the default mode. Claiming a prize leads back to the ad-only panel and writes no
// cooldown, so a later switch to free spins would find no saved time from these spins.
TEST_F(WheelOfFortuneManagerTest, WithoutTheDocumentTheWheelIsAdOnly) {
    MakeMoneyWheel({0});
    Frames(1);
    EXPECT_TRUE(wheel->isOnlyAd);
    wheel->OpenWheelOfFortuneCanvas();
    EXPECT_TRUE(wheel->wheelSpinPanelOnlyAd->ActiveSelf());
    EXPECT_FALSE(wheel->wheelSpinPanel->ActiveSelf());
    EXPECT_EQ(wheel->cooldownText->text, "");  // no cooldown runs
    AdSpin();
    Step(kSpinAndPulse);
    wheel->claimPrizeButton->Click();
    EXPECT_TRUE(wheel->wheelSpinPanelOnlyAd->ActiveSelf());
    EXPECT_FALSE(engine::SaveFile().KeyExists(WheelOfFortuneManager::CooldownKey));
}

// With no cooldown saved, the first check offers the spin and already writes the key. The free
// button has two layouts: alone at y = -43 and opaque when ready, or at y = 46 and half
// transparent next to the ad button while waiting.
TEST_F(WheelOfFortuneManagerTest, FirstCheckOffersTheFreeSpinAtOnceThenTheCooldownRuns) {
    FreeMode();
    MakeMoneyWheel({0});
    Frames(1);
    EXPECT_FALSE(wheel->isOnlyAd);
    EXPECT_EQ(wheel->cooldownText->text, "SPIN NOW!");
    EXPECT_TRUE(wheel->freeSpinButton->interactable);
    EXPECT_EQ(engine::EnsureRectTransform(wheel->freeSpinButton->gameObject)->AnchoredPosition(),
              (engine::Vector2{0.0f, -43.0f}));
    EXPECT_EQ(wheel->freeSpinButtonImage->color.a, 1.0f);
    EXPECT_FALSE(wheel->spinWithAdButton->gameObject->ActiveSelf());
    EXPECT_TRUE(engine::SaveFile().KeyExists(WheelOfFortuneManager::CooldownKey));

    wheel->OpenWheelOfFortuneCanvas();
    wheel->freeSpinButton->Click();
    EXPECT_FALSE(wheel->wheelSpinPanel->ActiveSelf());
    Step(kSpinAndPulse);
    wheel->claimPrizeButton->Click();
    EXPECT_TRUE(wheel->wheelSpinPanel->ActiveSelf());
    // The full 90 seconds show although 2.8 seconds have passed since the click. Had the count
    // begun at the click, 87.2 seconds would be left and the text would read 01:28m.
    EXPECT_EQ(wheel->cooldownText->text, "01:30m");
    EXPECT_FALSE(wheel->freeSpinButton->interactable);
    EXPECT_EQ(engine::EnsureRectTransform(wheel->freeSpinButton->gameObject)->AnchoredPosition(),
              (engine::Vector2{0.0f, 46.0f}));
    EXPECT_EQ(wheel->freeSpinButtonImage->color.a, 0.5f);
    EXPECT_TRUE(wheel->spinWithAdButton->gameObject->ActiveSelf());

    // Half a second more than the 90 second cooldown, so the check does not sit on the boundary.
    Step(90.5f);
    EXPECT_EQ(wheel->cooldownText->text, "SPIN NOW!");
    EXPECT_TRUE(wheel->freeSpinButton->interactable);
}

// A moment at which the last cooldown began, relative to the test clock, and the text expected for
// it.
struct DisplayCase {
    const char* name;
    double savedSecondsAgo;  // negative: in the future
    const char* shown;
};

class WheelCooldownDisplayTest : public WheelOfFortuneManagerTest,
                                 public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(WheelCooldownDisplayTest, ShowsMinutesAndSecondsLeft) {
    const DisplayCase& c = GetParam();
    FreeMode();
    // The sign is turned so that a positive age lies in the past: 29 saves a time 29 seconds back,
    // -60 one a minute ahead.
    engine::SaveFile().Save(WheelOfFortuneManager::CooldownKey,
                            engine::Clock::Now().AddSeconds(-c.savedSecondsAgo));
    MakeMoneyWheel({0});
    Frames(1);
    EXPECT_EQ(wheel->cooldownText->text, c.shown);
}

// The time left is 90 minus the age, rounded up to whole seconds: 31.5 leaves 58.5 and shows
// 00:59m, 89 leaves 1 and shows 00:01m. At exactly 90 the wait is over. A saved time in the future
// is held to the full 90 seconds, so turning the clock back a day does not lock the spin for a
// day.
INSTANTIATE_TEST_SUITE_P(Display, WheelCooldownDisplayTest,
                         ::testing::Values(DisplayCase{"JustCollected", 0, "01:30m"},
                                           DisplayCase{"OneMinuteLeftAndOne", 29, "01:01m"},
                                           DisplayCase{"UnderAMinute", 31.5, "00:59m"},
                                           DisplayCase{"LastSecond", 89, "00:01m"},
                                           DisplayCase{"Over", 90, "SPIN NOW!"},
                                           DisplayCase{"LongAgo", 86400, "SPIN NOW!"},
                                           DisplayCase{"ClockTurnedBack", -60, "01:30m"},
                                           DisplayCase{"ClockTurnedBackADay", -86400, "01:30m"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelOfFortuneManagerTest, ARewardedSpinInTheFreeModeRestartsTheCooldown) {
    FreeMode();
    MakeMoneyWheel({0});
    Frames(1);
    // The free spin must be on offer first; otherwise the 01:30m at the end could come from a
    // cooldown that was already running.
    ASSERT_EQ(wheel->cooldownText->text, "SPIN NOW!");
    wheel->OpenWheelOfFortuneCanvas();
    adButton->RewardedAdResultCallback(QLRewardedAdResult::Finished);
    EXPECT_FALSE(wheel->wheelSpinPanel->ActiveSelf());
    Step(kSpinAndPulse);
    wheel->claimPrizeButton->Click();
    EXPECT_EQ(wheel->cooldownText->text, "01:30m");
}

TEST_F(WheelOfFortuneManagerTest, SkippedOrFailedAdsSpinNothing) {
    MakeMoneyWheel({0});
    Frames(1);
    wheel->OpenWheelOfFortuneCanvas();
    for (QLRewardedAdResult result : {QLRewardedAdResult::Skipped, QLRewardedAdResult::Failed})
        onlyAdButton->RewardedAdResultCallback(result);
    EXPECT_TRUE(wheel->wheelSpinPanelOnlyAd->ActiveSelf());
    EXPECT_FALSE(wheel->IsSpinning());
    // The landing order has not advanced either, so an ad that was not watched to the end uses up
    // no prize.
    EXPECT_EQ(SavedRow(), -99);
}

TEST_F(WheelOfFortuneManagerTest,
       StandingASecondOpensTheWheelAndClosingKeepsItShutUntilTheNextVisit) {
    MakePlayer({10.0f, 0.0f, 0.0f});
    MakeMoneyWheel({0});
    // Made before the first frame, because the manager finds the joystick canvas by its tag when
    // it starts.
    engine::GameObject* stickCanvas = engine::GameObject::Create("StickCanvas");
    stickCanvas->tag = "Joystick";
    int opened = 0, closed = 0;
    BoostManager::onOtherUIOpen.Subscribe([&] { ++opened; });
    BoostManager::onOtherUIClose.Subscribe([&] { ++closed; });
    Frames(1);
    ASSERT_EQ(wheel->joystickCanvas.Get(), stickCanvas);

    player->transform->SetPosition({0.0f, 0.0f, 0.0f});
    // The two steps bracket the wait: still shut after 0.8 seconds on the pad, open by 1.2.
    Step(0.8f);
    EXPECT_FALSE(WheelOfFortuneManager::isWheelActive);
    Step(0.4f);
    EXPECT_TRUE(WheelOfFortuneManager::isWheelActive);
    EXPECT_FALSE(stickCanvas->ActiveSelf());
    EXPECT_TRUE(wheel->wheelSpinPanelOnlyAd->ActiveSelf());
    EXPECT_EQ(opened, 1);

    wheel->CloseWheel();
    EXPECT_FALSE(WheelOfFortuneManager::isWheelActive);
    EXPECT_TRUE(stickCanvas->ActiveSelf());
    EXPECT_FALSE(wheel->wheelSpinPanelOnlyAd->ActiveSelf());
    EXPECT_EQ(closed, 1);
    // The player has not left the pad, so even three times the usual wait must not open the wheel
    // again.
    Step(3.0f);
    EXPECT_FALSE(WheelOfFortuneManager::isWheelActive);
    EXPECT_EQ(opened, 1);

    player->transform->SetPosition({10.0f, 0.0f, 0.0f});
    // Time for the manager to notice that the pad is empty. isPanelOpen has to be false again
    // before a new visit can open the wheel.
    Step(0.2f);
    EXPECT_FALSE(wheel->isPanelOpen);
    player->transform->SetPosition({0.0f, 0.0f, 0.0f});
    Step(1.2f);
    EXPECT_TRUE(WheelOfFortuneManager::isWheelActive);
    EXPECT_EQ(opened, 2);
}

TEST_F(WheelOfFortuneManagerTest, MoneyIsLabelledOnTheWheelAndInThePrizePanelThenPaidByTheBurst) {
    // The second prize carries no money, which shows that its wheel label stays empty and not
    // "$0".
    MakeWheel({{WheelPrizeType::Money, "money", 50}, {WheelPrizeType::SpeedBoost, "vip", 0}}, {0});
    Frames(1);
    EXPECT_EQ(wheel->wheelParts[0].text->text, "$50");
    EXPECT_EQ(wheel->wheelParts[1].text->text, "");
    // The picture stands on the segment's rim direction.
    bool placed = false;
    // The setup names its own pictures "Picture", so a child called "PrizeSprite" was added by the
    // manager.
    for (engine::Transform* child : wheel->wheelParts[0].partObject->transform->Children())
        if (child->gameObject->name == "PrizeSprite") {
            placed = true;
            // The rim of segment 0 points straight along z, so the whole radius appears in that
            // one coordinate.
            EXPECT_NEAR(child->Position().z, wheel->wheelPartSpriteRadius, 1e-4f);
            EXPECT_EQ(child->gameObject->GetComponent<engine::SpriteRenderer>()->sprite, "money");
        }
    EXPECT_TRUE(placed);

    int ends = 0;
    WheelOfFortuneManager::onWheelSpinEnds.Subscribe([&] { ++ends; });
    AdSpin();
    Step(kSpinAndPulse);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(wheel->claimPrizeExplanationText->text, "+50$");
    EXPECT_EQ(wheel->claimImage->sprite, "money");
    EXPECT_TRUE(wheel->claimPrizePanel->ActiveSelf());
    const int before = wallet->lifetimeScore;
    wheel->claimPrizeButton->Click();
    wheel->claimPrizeButton->Click();  // a second tap pays nothing more
    // Gives the flying money icons time to arrive, as the payment comes with the burst and not
    // with the tap.
    Step(1.5f);
    EXPECT_EQ(wallet->lifetimeScore, before + 50);
    EXPECT_EQ(WheelOfFortuneManager::prizesCollected, 1);
}

struct BoostPrizeCase {
    const char* name;
    WheelPrizeType type;
    const char* text;
};

class WheelBoostPrizeTest : public WheelOfFortuneManagerTest,
                            public ::testing::WithParamInterface<BoostPrizeCase> {};

TEST_P(WheelBoostPrizeTest, ABoostPrizeRaisesItsClaimEvent) {
    const BoostPrizeCase& c = GetParam();
    MakeWheel({{c.type, "boost", 0}}, {0});
    Frames(1);
    // All three events are counted, so a prize that raises a wrong or an additional event fails as
    // well.
    int speed = 0, golden = 0, magnet = 0;
    WheelOfFortuneManager::onSpeedBoostClaimed.Subscribe([&] { ++speed; });
    WheelOfFortuneManager::onGoldenBurgerBoostClaimed.Subscribe([&] { ++golden; });
    WheelOfFortuneManager::onMagnetBoostClaimed.Subscribe([&] { ++magnet; });
    AdSpin();
    Step(kSpinAndPulse);
    EXPECT_EQ(wheel->claimPrizeExplanationText->text, c.text);
    wheel->claimPrizeButton->Click();
    EXPECT_EQ(speed, c.type == WheelPrizeType::SpeedBoost ? 1 : 0);
    EXPECT_EQ(golden, c.type == WheelPrizeType::GoldenBoost ? 1 : 0);
    EXPECT_EQ(magnet, c.type == WheelPrizeType::MagnetBoost ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boosts, WheelBoostPrizeTest,
    ::testing::Values(BoostPrizeCase{"Speed", WheelPrizeType::SpeedBoost, "VIP Day!"},
                      BoostPrizeCase{"Golden", WheelPrizeType::GoldenBoost, "Gold Rush!"},
                      BoostPrizeCase{"Magnet", WheelPrizeType::MagnetBoost, "Super Magnet!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WheelOfFortuneManagerTest, ThePointerFlicksForEachHandle) {
    engine::GameObject* pointer = engine::GameObject::Create("Pointer");
    auto* arrow = pointer->AddComponent<WheelOfFortuneArrowMovement>();
    arrow->maxAngle = 25.0f;
    engine::GameObject* handle = engine::GameObject::Create("Handle");
    // The tag is what makes a collider count. The untagged one enters first and must leave the
    // tick count alone.
    handle->tag = "WheelHandle";
    auto* collider = handle->AddComponent<engine::SphereCollider>();
    engine::GameObject* other = engine::GameObject::Create("Other");
    auto* otherCollider = other->AddComponent<engine::SphereCollider>();
    int ticks = 0;
    WheelOfFortuneArrowMovement::onWheelCollided.Subscribe([&] { ++ticks; });
    arrow->OnTriggerEnter(otherCollider);
    arrow->OnTriggerEnter(collider);
    // Long enough for the pointer to swing out to maxAngle; the same time brings it back after the
    // exit.
    Step(0.2f);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(pointer->transform->LocalEulerAngles().y, 25.0f, 0.1f);
    arrow->OnTriggerExit(collider);
    Step(0.2f);
    EXPECT_NEAR(pointer->transform->LocalEulerAngles().y, 0.0f, 0.1f);
    // The event is static and its listener refers to the local ticks, so it has to go before the
    // test returns. The checks above are non-fatal, so this line is reached even when one of them
    // fails.
    WheelOfFortuneArrowMovement::onWheelCollided.Clear();
}

}  // namespace
