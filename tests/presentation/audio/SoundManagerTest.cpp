/*
 * Raises game events and checks which audio source SoundManager plays in answer, using play counts
 * and the recorded time and pitch of the last play. The fixture gives each source field its own
 * AudioSource, so a sound sent to the wrong field shows up in the counts. The later tests follow
 * the spend-money tick: entering a tile starts a loop that waits a second, then ticks faster and
 * higher until the player leaves or the money is gone. Those tests set the wallet first and then
 * advance time through Ticks, in steps of a millisecond.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/Score.h"
#include "core/carrying/Player.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/TableUnlock.h"
#include "growth/BuyNewLand.h"
#include "growth/ExtendRestaurant.h"
#include "growth/Reception.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/idle/IdleMachine.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/audio/AudioSource.h"
#include "presentation/audio/SoundManager.h"
#include "rewards/BonusWaiter.h"
#include "rewards/BoostManager.h"
#include "rewards/ChestBoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneArrowMovement.h"
#include "rewards/WheelOfFortuneManager.h"

namespace {

using Source = SoundManager::Source SoundManager::*;

// The sources are children of the sound object, so switching that object off and on affects them
// together with the manager.
class SoundManagerTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Must come before AddComponent: clearing afterwards would also drop the listeners the new
        // manager registers.
        ClearEvents();
        object = engine::GameObject::Create("Sounds");
        sound = object->AddComponent<SoundManager>();
        for (Source field : SoundManager::Sources()) {
            auto* source = engine::GameObject::Create("Source", object->transform)
                               ->AddComponent<engine::AudioSource>();
            source->clip = {"clip", 0.05f};
            // Keeps sources from playing by themselves when they become active, so the counts
            // reflect the events a test raises, also after the object is re-enabled.
            source->playOnAwake = false;
            sound->*field = source;
        }
    }

    void TearDown() override {
        ClearEvents();
        CoreTest::TearDown();
    }

    // These events are static and outlive the fixture's objects. Three of them are cleared
    // directly, alongside ResetStatics.
    static void ClearEvents() {
        SoundManager::ResetStatics();
        BuyNewLand::onLandUnlocked.Clear();
        WheelOfFortuneArrowMovement::onWheelCollided.Clear();
        WheelOfFortuneManager::onWheelSpinEnds.Clear();
    }

    // The wallet has started (it reads the save then), holding `money`.
    void SetMoney(int money) {
        // The amount is written after the step because the wallet's start would overwrite it with
        // the saved one. The step also moves the game clock by one frame, which the timing
        // tolerances must absorb.
        Score* wallet = Score::I();
        engine->Step(kFrame);
        wallet->score = money;
    }

    engine::AudioSource& Of(Source field) const { return *(sound->*field).Get(); }

    // Play counts of every source, in Sources() order.
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (Source field : SoundManager::Sources()) counts.push_back(Of(field).PlayCount());
        return counts;
    }

    // Steps in small frames, noting each tick of the spend-money source: the
    // game time it was asked for and its pitch then.
    std::vector<engine::AudioSource::PlayRecord> Ticks(float seconds) {
        std::vector<engine::AudioSource::PlayRecord> ticks;
        engine::AudioSource& tick = Of(&SoundManager::spendMoneyAudioSource);
        // Starts from the current count, so ticks from before this call are not reported.
        int seen = tick.PlayCount();
        // The division truncates, so rounding can cost one frame; the windows used below do not
        // depend on a single millisecond.
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames; ++i) {
            engine->Step(kFrame);
            // Notes at most one tick per frame, which is enough because the shortest gap between
            // ticks, 0.028 s, spans many frames.
            if (tick.PlayCount() != seen) {
                seen = tick.PlayCount();
                ticks.push_back(tick.LastPlay());
            }
        }
        return ticks;
    }

    // A millisecond, far finer than a display frame, because the gap between ticks changes by just
    // 0.002 s at a time.
    static constexpr float kFrame = 0.001f;
    engine::GameObject* object = nullptr;
    SoundManager* sound = nullptr;
};

// An action and the one source it must play. The action is a std::function because two rows
// capture the fixture to call the manager directly.
struct Row {
    const char* name;
    std::function<void()> raise;
    Source played;
};

// Compares the counts of all sources around each action, so a missing sound, a doubled one and an
// extra one on another source all fail.
TEST_F(SoundManagerTest, EachEventPlaysItsSourceAndNoOther) {
    using SM = SoundManager;
    // Several events share a source, for example the three that play waiterBuyAudioSource. The
    // reverse also occurs: onBoostSpawnedByPlayer picks its source by boost style, so each style
    // has a row.
    const Row rows[] = {
        {"ServedFood", [] { v2::Player::onPlayerServedFood.Invoke(PlatformType::Burger); },
         &SM::foodServeAudioSource},
        {"PickedUpFood", [] { v2::Player::onPlayerPickedUpFood.Invoke("Burger"); },
         &SM::foodPickupAudioSource},
        {"StartedWalking", [] { v2::Player::onPlayerStartedWalking.Invoke(); },
         &SM::footstepAudioSource},
        {"PickedUpMoney", [] { v2::Player::onPlayerPickedupMoney.Invoke(); },
         &SM::MoneyPickupAudioSource},
        {"WaiterBought", [] { Reception::onWaiterBought.Invoke(PlatformType::Sushi); },
         &SM::waiterBuyAudioSource},
        {"BonusWaiter", [] { BonusWaiter::onBonusWaiterActivated.Invoke(); },
         &SM::waiterBuyAudioSource},
        {"PlatformUnlocked",
         [] { NewPlatformUnlock::onPlatformUnlocked.Invoke(PlatformType::Cafe); },
         &SM::newRestaurantBuyAudioSource},
        {"LandUnlocked", [] { BuyNewLand::onLandUnlocked.Invoke(LandType::BBQLand); },
         &SM::newRestaurantBuyAudioSource},
        {"TableUnlocked", [] { TableUnlock::onTableUnlocked.Invoke(PlatformType::Burger); },
         &SM::tableBuyAudioSource},
        {"IdleCollected",
         [] { IdleMachine::onIdleMachineMoneyCollected.Invoke(PlatformType::Burger); },
         &SM::idleMachineCollectAudioSource},
        {"Extended", [] { ExtendRestaurant::onPlatformExtended.Invoke(PlatformType::Burger); },
         &SM::extendRestaurantAudioSource},
        {"IdleUpgraded", [] { IdleMachine::onIdleMachineUpgraded.Invoke(PlatformType::Burger, 2); },
         &SM::upgradeAudioSource},
        {"UpgradeOpen", [] { ShopUpgrade::onUpgradeOpen.Invoke(); }, &SM::stationOpenAudioSource},
        {"DecorationOpened",
         [] { ShopPanelOpener::onDecorationOpened.Invoke(PlatformType::Burger); },
         &SM::stationOpenAudioSource},
        {"DecorationChanged", [] { DecorationManager::onDecorationChangeForSound.Invoke(); },
         &SM::decorationChangeAudioSource},
        {"GoldenBoost", [] { GoldenBurgerBoostManager::onGolderBurgerActivatedForSound.Invoke(); },
         &SM::goldenBurgerBoostActivateAudioSource},
        {"SpeedBoost", [] { SpeedBoostManager::onSpeedBoostActivated.Invoke(); },
         &SM::speedBoostActivateAudioSource},
        {"MagnetBoost", [] { MagnetBoostManager::onMagnetBoostActivated.Invoke(); },
         &SM::magnetBoostActivateAudioSource},
        {"ChestBoost", [] { ChestBoostManager::onChestBoostActivated.Invoke(); },
         &SM::chestBoostActivateAudioSource},
        {"DropMagnet", [] { BoostManager::onBoostSpawnedByPlayer.Invoke(BoostStyle::Magnet); },
         &SM::magnetBoostActivateAudioSource},
        {"DropGolden",
         [] { BoostManager::onBoostSpawnedByPlayer.Invoke(BoostStyle::GoldenBurger); },
         &SM::goldenBurgerBoostActivateAudioSource},
        {"DropChest", [] { BoostManager::onBoostSpawnedByPlayer.Invoke(BoostStyle::Chest); },
         &SM::chestBoostActivateAudioSource},
        {"DropSpeed", [] { BoostManager::onBoostSpawnedByPlayer.Invoke(BoostStyle::Speed); },
         &SM::speedBoostActivateAudioSource},
        {"WheelCollided", [] { WheelOfFortuneArrowMovement::onWheelCollided.Invoke(); },
         &SM::wheelArrowAudioSource},
        {"OpenClick", [] { SoundManager::onButtonOpenClick.Invoke(); },
         &SM::buttonOpenClickAudioSource},
        {"CloseClick", [] { SoundManager::onButtonCloseClick.Invoke(); },
         &SM::buttonCloseClickAudioSource},
        {"WheelSpinEnds", [] { WheelOfFortuneManager::onWheelSpinEnds.Invoke(); },
         &SM::wheelCollectAudioSource},
        {"WorkerUpgraded", [] { ResourceWorkerActivator::onWorkerUpgraded.Invoke(); },
         &SM::waiterBuyAudioSource},
        {"ResourceTakeAndDrop", [] { ResourceTaker::onPlayerResourceTakeAndDrop.Invoke(); },
         &SM::foodPickupAudioSource},
        {"BoostDestroyBinding", [this] { sound->PlayBoostDestroySound(); },
         &SM::boostDestroyAudioSource},
        {"PortalKeyBinding", [this] { sound->PlayPortalKeyCollectSound(); },
         &SM::newLandBuyAudioSource},
    };
    const auto& sources = SoundManager::Sources();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Differences are used because counts keep growing across rows. No step is taken between
        // the two readings, so the sound must start inside the event call.
        const std::vector<int> before = Counts();
        row.raise();
        const std::vector<int> after = Counts();
        for (std::size_t i = 0; i < sources.size(); ++i)
            EXPECT_EQ(after[i] - before[i], sources[i] == row.played ? 1 : 0) << "source " << i;
    }
}

// No time passes between the two events, so the silence comes from the stop event and not from the
// clip running out.
TEST_F(SoundManagerTest, StoppingWalkStopsTheFootsteps) {
    v2::Player::onPlayerStartedWalking.Invoke();
    ASSERT_TRUE(Of(&SoundManager::footstepAudioSource).IsPlaying());
    v2::Player::onPlayerStoppedWalking.Invoke();
    EXPECT_FALSE(Of(&SoundManager::footstepAudioSource).IsPlaying());
}

TEST_F(SoundManagerTest, MoneyPickupPitchIsRandomWithinItsRange) {
    // A fixed seed makes the 200 draws the same on each run.
    engine::Random::InitState(11);
    // Starting values outside the range of 0.5 to 1.5, so the first pitch replaces both.
    float low = 2.0f, high = 0.0f;
    for (int i = 0; i < 200; ++i) {
        v2::Player::onPlayerPickedupMoney.Invoke();
        const float pitch = Of(&SoundManager::MoneyPickupAudioSource).LastPlay().pitch;
        ASSERT_GE(pitch, 0.5f);
        ASSERT_LE(pitch, 1.5f);
        low = std::min(low, pitch);
        high = std::max(high, pitch);
    }
    // Staying within bounds would also hold for a constant pitch, so the draws must come close to
    // both ends. Evenly spread draws would miss the lowest tenth with a chance of 0.9 to the power
    // 200, practically nil.
    EXPECT_LT(low, 0.6f);
    EXPECT_GT(high, 1.4f);
}

// While the object is off the event must be ignored, and a later event must be heard again.
TEST_F(SoundManagerTest, AReenabledManagerStillPlays) {
    object->SetActive(false);
    TableUnlock::onTableUnlocked.Invoke(PlatformType::Burger);
    EXPECT_EQ(Of(&SoundManager::tableBuyAudioSource).PlayCount(), 0);
    object->SetActive(true);
    TableUnlock::onTableUnlocked.Invoke(PlatformType::Burger);
    EXPECT_EQ(Of(&SoundManager::tableBuyAudioSource).PlayCount(), 1);
    // Enabling again does not double the listeners.
    object->SetActive(false);
    // Listeners added twice would make the next event play the source two times, taking the count
    // from 1 to 3 instead of 2.
    object->SetActive(true);
    TableUnlock::onTableUnlocked.Invoke(PlatformType::Burger);
    EXPECT_EQ(Of(&SoundManager::tableBuyAudioSource).PlayCount(), 2);
}

// The tick comes before the loop gives up for lack of money, so an empty wallet still gives one
// tick at the end of the first wait.
TEST_F(SoundManagerTest, WithNoMoneyTheTileTicksOnceAfterASecondAndStops) {
    SetMoney(0);
    Score::onSpendingMoneyStay.Invoke();
    const auto ticks = Ticks(3.0f);
    ASSERT_EQ(ticks.size(), 1u);
    // The wallet's start used one frame before the tile was entered, so the tick is due at about
    // 1.001 s, inside the tolerance.
    EXPECT_NEAR(ticks[0].time, 1.0, 0.002);
    EXPECT_FALSE(sound->IsSpendMoneyLoopRunning());
}

// Leaving at 0.9 s cancels the pending first tick; the two silent seconds that follow would have
// caught it.
TEST_F(SoundManagerTest, SteppingOffWithinTheFirstSecondIsSilent) {
    SetMoney(500);
    Score::onSpendingMoneyStay.Invoke();
    Ticks(0.9f);
    Score::onSpendingMoneyExit.Invoke();
    EXPECT_TRUE(Ticks(2.0f).empty());
    EXPECT_FALSE(sound->IsSpendMoneyLoopRunning());
}

// Entering again replaces the running wait instead of adding a second loop beside it.
TEST_F(SoundManagerTest, ANewTileRestartsTheTickFromTheBeginning) {
    SetMoney(500);
    Score::onSpendingMoneyStay.Invoke();
    Ticks(0.8f);
    Score::onSpendingMoneyStay.Invoke();
    // The first tile's tick would have been due 0.2 s into this window, so silence shows that its
    // wait was dropped.
    EXPECT_TRUE(Ticks(0.9f).empty());
    // The window runs from 0.9 to 1.05 s after the second entry. It holds the first tick at 1.0 s
    // but not the next, due near 1.098 s.
    const auto ticks = Ticks(0.15f);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FLOAT_EQ(ticks[0].pitch, 1.0f);
}

// The wallet is filled generously so that money does not end the loop during the ten seconds.
TEST_F(SoundManagerTest, TicksSpeedUpAndRiseInPitchToTheirLimits) {
    SetMoney(1000000);
    Score::onSpendingMoneyStay.Invoke();
    const auto ticks = Ticks(10.0f);
    // The pitch needs about 126 ticks to climb from 1 to 3 in steps of 0.016, so more than 150
    // make sure that both limits have been reached.
    ASSERT_GT(ticks.size(), 150u);
    EXPECT_NEAR(ticks[0].time, 1.0, 0.002);
    // The gap after tick k is 0.1 - 0.002 k, the pitch of tick k 1 + 0.016 (k - 1).
    for (std::size_t k = 1; k <= 5; ++k) {
        // The index starts at zero, so ticks[k] is tick k + 1 and its pitch is 1 + 0.016 k. For k
        // = 1 the gap is 0.098 s and the pitch 1.016.
        EXPECT_NEAR(ticks[k].time - ticks[k - 1].time, 0.1 - 0.002 * static_cast<double>(k), 0.0015)
            << "gap " << k;
        EXPECT_NEAR(ticks[k].pitch, 1.0f + 0.016f * static_cast<float>(k), 1e-4f);
    }
    const std::size_t last = ticks.size() - 1;
    // The shortest gap, 0.1 - 0.002 * 36 = 0.028 s, is reached after tick 36 and holds from there
    // on.
    EXPECT_NEAR(ticks[last].time - ticks[last - 1].time, 0.028, 0.0015);
    EXPECT_GT(ticks[last].pitch, 3.0f - 0.016f);
    // The pitch may end one step beyond 3, so up to 3.016 is accepted, plus a little for float
    // rounding.
    EXPECT_LE(ticks[last].pitch, 3.0f + 0.016f + 1e-4f);
    EXPECT_TRUE(sound->IsSpendMoneyLoopRunning());
    // Leaving the tile must end a loop that is at full speed, with no further tick from the wait
    // in progress.
    Score::onSpendingMoneyExit.Invoke();
    EXPECT_TRUE(Ticks(1.0f).empty());
    // The pitch stays where it was until the next tile.
    EXPECT_GT(Of(&SoundManager::spendMoneyAudioSource).pitch, 3.0f);
}

// The wallet is emptied while the loop runs, so the loop has to look at the current amount as it
// goes and not just when it starts.
TEST_F(SoundManagerTest, TheTickStopsWhenTheMoneyRunsOut) {
    SetMoney(100);
    Score::onSpendingMoneyStay.Invoke();
    // Ticks fall at about 1.0, 1.098 and 1.194 s, and the next is due near 1.29 s.
    Ticks(1.25f);  // a few ticks
    SetMoney(0);
    // The wait already under way still ends in a tick; after it the empty wallet is noticed and
    // the loop stops, hence exactly one.
    const auto ticks = Ticks(1.0f);
    EXPECT_EQ(ticks.size(), 1u);
    EXPECT_FALSE(sound->IsSpendMoneyLoopRunning());
}

}  // namespace
