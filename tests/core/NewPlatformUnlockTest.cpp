/*
 * Takes one Sushi tile through its ways of opening a platform: standing until the price drains,
 * the popup's money button, a rewarded ad, and the silent reopening at start. Saved values, remote
 * config and popup mode have to be in place before Start, because the tile picks them up on its
 * first frame. A test therefore prepares them, calls CreateTile, fills in any further fields,
 * calls Start and then acts. Static events feed the fixture's counters, which together with the
 * wallet, the save file and the haptic record show whether an unlock happened and how often.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PurchaseFixture.h"
#include "ads/PlatformUnlockPopupRewardedButton.h"
#include "core/LevelManager.h"
#include "core/SaveManager.h"
#include "core/SceneLoader.h"
#include "core/kitchen/ResourceSupplyTruck.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/Platform.h"
#include "platform/Haptics.h"
#include "platform/SaveFile.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "sdk/RemoteConfig.h"

namespace {

using purchase_test::PurchaseTest;

constexpr int kUnlockPrice = 300;

class NewPlatformUnlockTest : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        // The handlers capture the fixture, and the events are static and outlive it. TearDown
        // clears them so that a later unlock does not call into a destroyed test.
        NewPlatformUnlock::onPlatformUnlocked.Subscribe([this](PlatformType type) {
            ++unlocks;
            unlockedType = type;
        });
        NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Subscribe(
            [this](Platform*) { ++speedBoostUnlocks; });
        Score::onSpendingMoneyStay.Subscribe([this] { ++spendingStarts; });
        // Starts the record empty, so Successes counts the impulses of this test alone.
        engine::Haptics::ClearImpulses();
    }

    void TearDown() override {
        NewPlatformUnlock::onPlatformUnlocked.Clear();
        NewPlatformUnlock::onPlatformUnlockedForSpeedBoost.Clear();
        PurchaseTest::TearDown();
    }

    // The sushi tile at the origin, its platform hidden until bought. The
    // scene values are set before the tile starts.
    NewPlatformUnlock* CreateTile() {
        engine::GameObject* platformObject = engine::GameObject::Create("SushiPlatform");
        platformObject->SetActive(false);
        // The scope lasts until the function returns, so it covers each component added below
        // together with the fields assigned to it.
        engine::Engine::BuildScope scope;
        platform = platformObject->AddComponent<Platform>();
        platform->platformType = PlatformType::Sushi;
        platform->newPlatformUnlockPopupRewardedPrefab =
            PopupTemplate<PlatformUnlockPopupRewardedButton>();

        engine::GameObject* tileObject = engine::GameObject::Create("SushiUnlock");
        AddFloorCollider(tileObject);
        tile = tileObject->AddComponent<NewPlatformUnlock>();
        tile->platformType = PlatformType::Sushi;
        tile->platform = platform;
        // The tile's shop part is the platform object itself, hidden above, so its active flag
        // tells the tests whether the platform has opened.
        tile->shopPart = platformObject;
        auto pricing = std::make_shared<PricingSettings>();
        pricing->platformType = PlatformType::Sushi;
        pricing->platformUnlock = kUnlockPrice;
        tile->pricing = pricing;
        engine::GameObject* sign = engine::GameObject::Create("Price", tileObject->transform);
        tile->priceObj = sign;
        tile->priceText =
            engine::GameObject::Create("PriceText", sign->transform)->AddComponent<engine::Text>();
        tile->unlockConfetti = engine::GameObject::Create("Confetti", tileObject->transform);
        // Hidden at first, so finding it active later means that an unlock turned it on.
        tile->unlockConfetti->SetActive(false);
        floatingText = engine::GameObject::CreateTemplate("NewAreaText");
        tile->newAreaText = floatingText;
        return tile;
    }

    // One frame is enough for the tile to start and read its saved price and settings. Call it
    // after the last field has been assigned.
    void Start() { engine->Step(1 / 60.f); }

    // Counts by object name. Tests expect 0 while the template exists, so this relies on templates
    // not being listed among the live objects.
    int FloatingTexts() const {
        int n = 0;
        for (engine::GameObject* go : engine::detail::LiveObjects())
            if (go->name == "NewAreaText") ++n;
        return n;
    }

    int Successes() const {
        int n = 0;
        for (const engine::HapticImpulse& impulse : engine::Haptics::Impulses())
            if (impulse.kind == engine::HapticKind::Success) ++n;
        return n;
    }

    // Gives null when the tile has built no popup, so an assertion fails in the test instead of a
    // null reference being followed.
    engine::Button* MoneyButton() const {
        return tile->rewardedPopup ? tile->rewardedPopup->normalBuyButton.Get() : nullptr;
    }

    Platform* platform = nullptr;
    NewPlatformUnlock* tile = nullptr;
    engine::GameObject* floatingText = nullptr;
    int unlocks = 0;
    int speedBoostUnlocks = 0;
    int spendingStarts = 0;
    // Starts at a type other than Sushi, so the type check cannot pass unless the event really
    // delivered one.
    PlatformType unlockedType = PlatformType::Burger;
};

TEST_F(NewPlatformUnlockTest, StandingDrainsThePriceAndOpensThePlatformOnce) {
    CreateTile();
    Start();
    wallet->SetScore(1000);
    EXPECT_EQ(tile->priceText->text, "300");

    StandAt({0, 0, 0});
    Step(0.4f);
    EXPECT_EQ(tile->price, kUnlockPrice);  // nothing moves for the first 0.5 s
    // The spending event fires as soon as the player stands there with money, before the price
    // starts to move.
    EXPECT_EQ(spendingStarts, 1);
    Step(8.0f);

    EXPECT_TRUE(tile->IsUnlocked());
    // The drain stops at the price: 1000 - 300 leaves 700, although the player keeps standing
    // there for the rest of the 8 s.
    EXPECT_EQ(wallet->score, 1000 - kUnlockPrice);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(unlockedType, PlatformType::Sushi);
    EXPECT_EQ(speedBoostUnlocks, 1);
    EXPECT_TRUE(platform->gameObject->ActiveSelf());
    EXPECT_FALSE(tile->priceObj);
    EXPECT_TRUE(tile->unlockConfetti->ActiveSelf());
    EXPECT_TRUE(engine::SaveFile().Load<bool>("Sushi", false));
    EXPECT_EQ(Successes(), 1);
    EXPECT_EQ(FloatingTexts(), 0);  // flew up and went within the 8 s
}

TEST_F(NewPlatformUnlockTest, AnEmptyWalletNeverMovesThePrice) {
    CreateTile();
    Start();
    StandAt({0, 0, 0});
    // Five seconds is far beyond the half-second wait, so it is the lack of money that keeps the
    // price at 300 and the spending event silent.
    Step(5.0f);
    EXPECT_EQ(tile->price, kUnlockPrice);
    EXPECT_EQ(spendingStarts, 0);
    EXPECT_FALSE(tile->IsUnlocked());
}

TEST_F(NewPlatformUnlockTest, InPopupModeStandingDrainsNothingAndTheMoneyButtonPays) {
    // Must come before Start: in this mode the tile leaves its price text empty and builds a popup
    // instead.
    EnablePopupMode(true);
    CreateTile();
    Start();
    wallet->SetScore(1000);
    EXPECT_EQ(tile->priceText->text, "");
    ASSERT_TRUE(tile->rewardedPopup);
    EXPECT_EQ(tile->rewardedPopup->normalPrice, kUnlockPrice);
    auto* ad = tile->rewardedPopup->rewardedAdBase.Get();
    ASSERT_NE(dynamic_cast<PlatformUnlockPopupRewardedButton*>(ad), nullptr);
    // The ad button has to point back at this tile, since that is the one a finished ad will open.
    EXPECT_EQ(static_cast<PlatformUnlockPopupRewardedButton*>(ad)->platformUnlock.Get(), tile);

    StandAt({0, 0, 0});
    Step(3.0f);
    EXPECT_EQ(wallet->score, 1000);
    EXPECT_EQ(spendingStarts, 0);
    ASSERT_TRUE(MoneyButton());
    ASSERT_TRUE(MoneyButton()->interactable);
    EXPECT_FALSE(ad->button->interactable);  // no rewarded ad is ever ready yet

    EXPECT_TRUE(MoneyButton()->Click());
    EXPECT_EQ(wallet->score, 1000 - kUnlockPrice);
    EXPECT_TRUE(tile->IsUnlocked());
    EXPECT_EQ(unlocks, 1);
}

TEST_F(NewPlatformUnlockTest, TheMoneyButtonChecksTheWalletAgainWhenClicked) {
    EnablePopupMode(true);
    CreateTile();
    Start();
    wallet->SetScore(1000);
    StandAt({0, 0, 0});
    Step(0.5f);
    ASSERT_TRUE(MoneyButton() && MoneyButton()->interactable);
    // The button was enabled at a balance of 1000 and the click comes at 100, below the price of
    // 300. The click must decide by the balance of that moment: it takes nothing and opens
    // nothing.
    wallet->SetScore(100);
    MoneyButton()->Click();
    EXPECT_EQ(wallet->score, 100);
    EXPECT_FALSE(tile->IsUnlocked());
    EXPECT_EQ(unlocks, 0);
}

TEST_F(NewPlatformUnlockTest, ARewardedUnlockAnnouncesOnceWithoutFloatingText) {
    CreateTile();
    Start();
    // 50 is less than the price, so the unlock shows that an ad neither needs money nor takes any.
    wallet->SetScore(50);
    tile->ActivateWithAd();
    // An ad that completes again, or after the platform opened, changes nothing.
    tile->ActivateWithAd();
    // The paid route is tried on the open platform too. The counters must stay at one, so the
    // check for an open platform has to cover both routes.
    tile->Activate(true);
    Step(0.1f);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(speedBoostUnlocks, 1);
    EXPECT_EQ(wallet->score, 50);
    EXPECT_EQ(FloatingTexts(), 0);
    EXPECT_TRUE(tile->unlockConfetti->ActiveSelf());
    EXPECT_EQ(Successes(), 1);
}

TEST_F(NewPlatformUnlockTest, ReopeningAtStartIsSilent) {
    CreateTile();
    Start();
    // Passing false opens the platform without events, haptics or confetti, so a platform bought
    // earlier is not announced again.
    tile->Activate(false);
    Step(0.1f);
    EXPECT_TRUE(platform->gameObject->ActiveSelf());
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(Successes(), 0);
    EXPECT_FALSE(tile->unlockConfetti->ActiveSelf());
}

TEST_F(NewPlatformUnlockTest, HapticsFollowThePlayersSwitch) {
    engine::Haptics::SetEnabled(false);
    CreateTile();
    Start();
    // The tile still goes through its unlock; with haptics switched off, no impulse of any kind
    // may be recorded.
    tile->ActivateWithAd();
    EXPECT_TRUE(engine::Haptics::Impulses().empty());
}

struct KeyCase {
    const char* name;
    bool landBased;
    int level;
    const char* flagKey;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class NewPlatformUnlockKeyTest : public NewPlatformUnlockTest,
                                 public ::testing::WithParamInterface<KeyCase> {};

TEST_P(NewPlatformUnlockKeyTest, TheFlagIsLevelPrefixedOnlyOnLandBasedLevels) {
    // Stored before the tile exists, so the level type is already known when the save key is
    // built.
    if (GetParam().landBased)
        RemoteConfig::GetInstance().SetValue(
            "levelOptions", R"({"value": {"activeLevelType": "landBasedLevels"}})");
    LevelManager::levelIndex = GetParam().level;
    CreateTile();
    Start();
    EXPECT_EQ(tile->GetSaveKey(), GetParam().flagKey);
    // The same in both rows: the level prefix goes on the unlock flag, while the remaining price
    // keeps one key for all levels.
    EXPECT_EQ(tile->GetPriceKey(), "SushiPrice");
}

INSTANTIATE_TEST_SUITE_P(Keys, NewPlatformUnlockKeyTest,
                         ::testing::Values(KeyCase{"SingleLevel", false, 2, "Sushi"},
                                           KeyCase{"LandBasedLevelTwo", true, 2, "level_2_Sushi"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SavedPriceCase {
    const char* name;
    int saved;
    int starts;
};

void PrintTo(const SavedPriceCase& c, std::ostream* os) {
    *os << c.name;
}

class NewPlatformUnlockPriceTest : public NewPlatformUnlockTest,
                                   public ::testing::WithParamInterface<SavedPriceCase> {};

TEST_P(NewPlatformUnlockPriceTest, ASavedRemainingPriceResumes) {
    // Written before Start, where the tile takes over the saved remainder.
    SaveManager::I()->SavePrice("SushiPrice", GetParam().saved);
    CreateTile();
    Start();
    EXPECT_EQ(tile->price, GetParam().starts);
}

// A saved 120 resumes at 120. A saved 0 counts as no remainder and starts at the full 300, so it
// never makes the platform free.
INSTANTIATE_TEST_SUITE_P(Prices, NewPlatformUnlockPriceTest,
                         ::testing::Values(SavedPriceCase{"Partly", 120, 120},
                                           SavedPriceCase{"Zero", 0, kUnlockPrice}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewPlatformUnlockTest, PauseSavesTheRemainingPrice) {
    CreateTile();
    Start();
    // Set directly to skip the drain; 77 differs from the full price, so the saved number can only
    // come from this field.
    tile->price = 77;
    tile->OnApplicationPause(true);
    EXPECT_EQ(SaveManager::I()->LoadPrice("SushiPrice"), 77);
}

TEST_F(NewPlatformUnlockTest, TheSavedCafeStepLiftsTheLock) {
    engine::SaveFile().Save(CafeOnboardingKey, static_cast<int>(CafeOnboarding::UNLOCKED));
    EnablePopupMode(true);
    CreateTile();
    // Assigned between CreateTile and Start, so they are there when the tile reads the saved step.
    // The wall starts active and the text hidden, the reverse of what is expected, so both checks
    // need a real change.
    tile->unlockWall = engine::GameObject::Create("Wall");
    tile->unlockMoneyText = engine::GameObject::Create("LockText");
    tile->unlockMoneyText->SetActive(false);
    tile->unlockLock = engine::GameObject::Create("Lock");
    Start();
    EXPECT_FALSE(tile->unlockWall->ActiveSelf());
    EXPECT_TRUE(tile->unlockMoneyText->ActiveSelf());
    ASSERT_TRUE(tile->rewardedPopup);
    EXPECT_FALSE(tile->rewardedPopup->isLockActive);
}

struct TruckCase {
    const char* name;
    bool resourceBased;
    bool byAd;      // else re-opened at start
    bool reopened;  // Activate(false)
    bool filled;
};

void PrintTo(const TruckCase& c, std::ostream* os) {
    *os << c.name;
}

class NewPlatformUnlockTruckTest : public NewPlatformUnlockTest,
                                   public ::testing::WithParamInterface<TruckCase> {
protected:
    void TearDown() override {
        // The flag is static, so it is put back before the base teardown, or later tests would run
        // as if on a resource level.
        SceneLoader::isResourceBased = false;
        NewPlatformUnlockTest::TearDown();
    }
};

TEST_P(NewPlatformUnlockTruckTest, APlayersUnlockOnAResourceLevelFillsTheSupplyArea) {
    const TruckCase& c = GetParam();
    SceneLoader::isResourceBased = c.resourceBased;
    CreateTile();
    ResourceSupplyTruck* truck = nullptr;
    {
        engine::Engine::BuildScope scope;
        // Built after the tile because the area below needs its platform, and in a scope of its
        // own so that its list is filled before it starts.
        truck = engine::GameObject::Create("Truck")->AddComponent<ResourceSupplyTruck>();
        truck->resourcePrefab = engine::GameObject::CreateTemplate("Box");
        DistributePlatform area;
        area.platform = platform;
        area.resourcePoints = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        truck->platformsToDistribute.push_back(area);
    }
    Start();
    // The reopened flag is tested first, so byAd matters only when it is false. With both false
    // the row is a paid unlock.
    if (c.reopened)
        tile->Activate(false);
    else if (c.byAd)
        tile->ActivateWithAd();
    else
        tile->Activate(true);
    // Compares emptiness only: a filled area needs at least one resource, and this does not count
    // them against the three points.
    EXPECT_EQ(truck->platformsToDistribute[0].avaliableResources.empty(), !c.filled);
}

// Paid and rewarded unlocks both fill the area on a resource level. Reopening there leaves it
// empty, and so does a paid unlock on a level that is not resource based.
INSTANTIATE_TEST_SUITE_P(
    Levels, NewPlatformUnlockTruckTest,
    ::testing::Values(TruckCase{"PaidOnAResourceLevel", true, false, false, true},
                      TruckCase{"RewardedOnAResourceLevel", true, true, false, true},
                      TruckCase{"ReopenedAtStart", true, false, true, false},
                      TruckCase{"SingleLevel", false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
