/*
 * Answers gameplay events by playing audio sources, several events sharing one source. OnEnable
 * binds the events to handlers through Listen, which also stores a closure that undoes the
 * binding; OnDisable and OnDestroy run those closures and empty the list. The spend-money tick is
 * a coroutine instead of a single play: PlaySpendMoneySound starts it, and it repeats faster and
 * higher, up to fixed limits, until it is stopped, the score runs out or the component is
 * disabled.
 */
#include "presentation/audio/SoundManager.h"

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
#include "platform/Random.h"
#include "rewards/BonusWaiter.h"
#include "rewards/BoostManager.h"
#include "rewards/ChestBoostManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneArrowMovement.h"
#include "rewards/WheelOfFortuneManager.h"

namespace {

constexpr float kSpendFirstTickDelay = 1.0f;  // seconds on the tile before the first tick
constexpr float kSpendStartInterval = 0.1f;   // seconds between the first ticks
// Taken off the wait after each tick, so the first wait between two ticks is already 0.098 seconds
// and not 0.1.
constexpr float kSpendIntervalStep = 0.002f;
constexpr float kSpendMinInterval = 0.03f;  // the interval shrinks while at least this
constexpr float kSpendPitchStep = 0.016f;
constexpr float kSpendMaxPitch = 3.0f;  // the pitch climbs while at most this

// A source the scene left unset is skipped, so a missing sound never stops the handler that asked
// for it.
void Play(const SoundManager::Source& source) {
    if (source) source->Play();
}

}  // namespace

// Drops every listener of the two events, this class's own included: a component that is enabled
// at the time hears them again only after it has subscribed anew.
void SoundManager::ResetStatics() {
    onButtonOpenClick.Clear();
    onButtonCloseClick.Clear();
}

// Holds pointers to members and not sources, so one list, built on the first call, serves every
// instance. A new source has to be added here by hand, or PlayCount leaves it out.
const std::vector<SoundManager::Source SoundManager::*>& SoundManager::Sources() {
    static const std::vector<Source SoundManager::*> sources = {
        &SoundManager::backgroundMusicAudioSource,
        &SoundManager::foodServeAudioSource,
        &SoundManager::foodPickupAudioSource,
        &SoundManager::waiterBuyAudioSource,
        &SoundManager::newLandBuyAudioSource,
        &SoundManager::newRestaurantBuyAudioSource,
        &SoundManager::tableBuyAudioSource,
        &SoundManager::extendRestaurantAudioSource,
        &SoundManager::idleMachineCollectAudioSource,
        &SoundManager::stationOpenAudioSource,
        &SoundManager::upgradeAudioSource,
        &SoundManager::wheelArrowAudioSource,
        &SoundManager::wheelCollectAudioSource,
        &SoundManager::goldenBurgerBoostActivateAudioSource,
        &SoundManager::magnetBoostActivateAudioSource,
        &SoundManager::speedBoostActivateAudioSource,
        &SoundManager::chestBoostActivateAudioSource,
        &SoundManager::boostDestroyAudioSource,
        &SoundManager::decorationChangeAudioSource,
        &SoundManager::buttonOpenClickAudioSource,
        &SoundManager::buttonCloseClickAudioSource,
        &SoundManager::spendMoneyAudioSource,
        &SoundManager::footstepAudioSource,
        &SoundManager::MoneyPickupAudioSource,
    };
    return sources;
}

// Unset sources add nothing. Background music is in the list too, so its plays are part of the
// sum.
int SoundManager::PlayCount() const {
    int count = 0;
    for (Source SoundManager::*member : Sources())
        if (const engine::AudioSource* source = (this->*member).Get()) count += source->PlayCount();
    return count;
}

void SoundManager::OnEnable() {
    SubscribeToEvents();
}

void SoundManager::OnDisable() {
    UnsubscribeToEvents();
    // Disabling stops the component's routines, the tick among them.
    spendMoneyLoopRunning = false;
}

// The subscribed lambdas hold this, so none may outlive the component. After an OnDisable the list
// is already empty and the call does nothing.
void SoundManager::OnDestroy() {
    UnsubscribeToEvents();
}

// Binds one event to one member function and records how to undo it. The handler may take the
// event's arguments or none: PlayBoostDropSound receives the boost style, while a handler without
// parameters is called bare and the arguments are dropped. The choice is made at compile time, so
// a handler that fits neither form does not compile.
template <class... Args, class Handler>
void SoundManager::Listen(engine::Event<Args...>& event, Handler handler) {
    engine::EventHandle handle = event.Subscribe(this, [this, handler](Args... args) {
        if constexpr (std::is_invocable_v<Handler, SoundManager*, Args...>)
            (this->*handler)(args...);
        else
            (this->*handler)();
    });
    // The event is captured by reference and must outlive this closure. The events bound below are
    // static members, so they do. The handle is copied, as the local one ends with this call.
    unsubscribers.push_back([&event, handle]() mutable { event.Unsubscribe(handle); });
}

void SoundManager::SubscribeToEvents() {
    // Drops earlier bindings first; otherwise a second call would bind each handler twice and play
    // its sound twice per event.
    UnsubscribeToEvents();
    Listen(v2::Player::onPlayerServedFood, &SoundManager::PlayFoodServeSound);
    Listen(v2::Player::onPlayerPickedUpFood, &SoundManager::PlayFoodPickupSound);
    // Start and stop belong together: the stop event is what cuts the footsteps off.
    Listen(v2::Player::onPlayerStartedWalking, &SoundManager::PlayFootStepSound);
    Listen(v2::Player::onPlayerStoppedWalking, &SoundManager::StopFootStepSound);
    Listen(v2::Player::onPlayerPickedupMoney, &SoundManager::PlayMoneyPickupSound);
    Listen(Reception::onWaiterBought, &SoundManager::PlayWaiterBuySound);
    Listen(BonusWaiter::onBonusWaiterActivated, &SoundManager::PlayWaiterBuySound);
    // The stay event starts the tick and the exit event ends it. A further stay event starts it
    // over, with the delay and the pitch back at their first values.
    Listen(Score::onSpendingMoneyStay, &SoundManager::PlaySpendMoneySound);
    Listen(Score::onSpendingMoneyExit, &SoundManager::StopSpendMoneySound);
    Listen(NewPlatformUnlock::onPlatformUnlocked, &SoundManager::PlayNewRestaurantBuySound);
    Listen(BuyNewLand::onLandUnlocked, &SoundManager::PlayNewLandBuySound);
    Listen(TableUnlock::onTableUnlocked, &SoundManager::PlayTableUnlockSound);
    Listen(IdleMachine::onIdleMachineMoneyCollected, &SoundManager::PlayIdleMachineCollectSound);
    Listen(ExtendRestaurant::onPlatformExtended, &SoundManager::PlayExtendRestaurantSound);
    Listen(IdleMachine::onIdleMachineUpgraded, &SoundManager::PlayIdleMachineUpgradeSound);
    Listen(ShopUpgrade::onUpgradeOpen, &SoundManager::PlayStationOpenSound);
    Listen(ShopPanelOpener::onDecorationOpened, &SoundManager::PlayDecorationStationSound);
    Listen(DecorationManager::onDecorationChangeForSound, &SoundManager::PlayDecorationChangeSound);
    Listen(GoldenBurgerBoostManager::onGolderBurgerActivatedForSound,
           &SoundManager::PlayGoldenBurgerBoostActivateSound);
    Listen(SpeedBoostManager::onSpeedBoostActivated, &SoundManager::PlaySpeedBoostActivateSound);
    Listen(MagnetBoostManager::onMagnetBoostActivated, &SoundManager::PlayMagnetBoostActivateSound);
    Listen(ChestBoostManager::onChestBoostActivated, &SoundManager::PlayChestBoostActivateSound);
    // A boost dropped by the player goes through one handler that picks the source by style, while
    // the activation events above have a handler each.
    Listen(BoostManager::onBoostSpawnedByPlayer, &SoundManager::PlayBoostDropSound);
    Listen(WheelOfFortuneArrowMovement::onWheelCollided, &SoundManager::PlayWheelArrowSound);
    Listen(onButtonOpenClick, &SoundManager::PlayButtonOpenClickSound);
    Listen(onButtonCloseClick, &SoundManager::PlayButtonCloseClickSound);
    Listen(WheelOfFortuneManager::onWheelSpinEnds, &SoundManager::PlayWheelCollectSound);
    Listen(ResourceWorkerActivator::onWorkerUpgraded,
           &SoundManager::PlayResourceWorkerUpgradeSound);
    Listen(ResourceTaker::onPlayerResourceTakeAndDrop, &SoundManager::PlayResourceTakeAndDropSound);
}

void SoundManager::UnsubscribeToEvents() {
    for (auto& unsubscribe : unsubscribers) unsubscribe();
    // Emptied so that a later call does not undo the same bindings again.
    unsubscribers.clear();
}

void SoundManager::PlayFoodServeSound() {
    Play(foodServeAudioSource);
}
void SoundManager::PlayFoodPickupSound() {
    Play(foodPickupAudioSource);
}
void SoundManager::PlayFootStepSound() {
    Play(footstepAudioSource);
}

void SoundManager::StopFootStepSound() {
    if (footstepAudioSource) footstepAudioSource->Stop();
}

// Checks the source itself instead of using Play, because the pitch is written first. A new random
// pitch for each pickup, 0.5 to 1.5 by default, keeps a run of pickups from sounding identical.
void SoundManager::PlayMoneyPickupSound() {
    if (!MoneyPickupAudioSource) return;
    MoneyPickupAudioSource->pitch = engine::Random::Range(moneyPickupPitchMin, moneyPickupPitchMax);
    MoneyPickupAudioSource->Play();
}

void SoundManager::PlayWaiterBuySound() {
    Play(waiterBuyAudioSource);
}

void SoundManager::PlaySpendMoneySound() {
    // One tick at a time: a new tile restarts it from the beginning.
    StopSpendMoneySound();
    spendMoneyLoop = StartCoroutine(SpendMoneyLoop());
    // Follows the handle, so the flag stays false if no routine was started.
    spendMoneyLoopRunning = static_cast<bool>(spendMoneyLoop);
}

// Ends the routine but does not stop the source, so a tick already sounding plays out. With no
// loop running it only resets the handle and the flag.
void SoundManager::StopSpendMoneySound() {
    if (spendMoneyLoop) StopCoroutine(spendMoneyLoop);
    spendMoneyLoop = {};
    spendMoneyLoopRunning = false;
}

engine::Routine SoundManager::SpendMoneyLoop() {
    float rate = kSpendStartInterval;
    // The source keeps the pitch the last run left on it; without this reset a new tile would
    // begin at the old, raised pitch.
    if (spendMoneyAudioSource) spendMoneyAudioSource->pitch = 1.0f;
    // Leaving the tile within this first second stops the routine before any tick is heard.
    co_await engine::WaitForSeconds(kSpendFirstTickDelay);
    while (true) {
        Play(spendMoneyAudioSource);
        // The test comes before the subtraction, so the last step can end slightly under the
        // minimum. From 0.1 in steps of 0.002 the wait settles near 0.03 seconds after about 35
        // ticks.
        if (rate >= kSpendMinInterval) rate -= kSpendIntervalStep;
        // The pitch climbs more slowly than the wait shrinks: from 1.0 in steps of 0.016 it takes
        // about 125 ticks to level off near 3.0, long after the interval has settled.
        if (spendMoneyAudioSource && spendMoneyAudioSource->pitch <= kSpendMaxPitch)
            spendMoneyAudioSource->pitch += kSpendPitchStep;
        // Tested after the tick has played, so a player with no money still hears one tick before
        // the loop ends.
        if (Score::I()->score <= 0) break;
        co_await engine::WaitForSeconds(rate);
    }
    // Reached only through the break. A routine stopped from outside does not get here, which is
    // why StopSpendMoneySound and OnDisable reset the flag themselves. Clearing the handle keeps a
    // later stop from acting on a finished routine.
    spendMoneyLoop = {};
    spendMoneyLoopRunning = false;
}

void SoundManager::PlayNewRestaurantBuySound() {
    Play(newRestaurantBuyAudioSource);
}
// A land sounds like a new restaurant; the land source is the portal key's.
void SoundManager::PlayNewLandBuySound() {
    Play(newRestaurantBuyAudioSource);
}
void SoundManager::PlayTableUnlockSound() {
    Play(tableBuyAudioSource);
}
void SoundManager::PlayIdleMachineCollectSound() {
    Play(idleMachineCollectAudioSource);
}
void SoundManager::PlayExtendRestaurantSound() {
    Play(extendRestaurantAudioSource);
}
void SoundManager::PlayIdleMachineUpgradeSound() {
    Play(upgradeAudioSource);
}
void SoundManager::PlayStationOpenSound() {
    Play(stationOpenAudioSource);
}
// Shares its source with PlayStationOpenSound, so a change to that clip or volume is heard at the
// decoration shop and the upgrade station alike.
void SoundManager::PlayDecorationStationSound() {
    Play(stationOpenAudioSource);
}
void SoundManager::PlayDecorationChangeSound() {
    Play(decorationChangeAudioSource);
}
void SoundManager::PlayGoldenBurgerBoostActivateSound() {
    Play(goldenBurgerBoostActivateAudioSource);
}
void SoundManager::PlaySpeedBoostActivateSound() {
    Play(speedBoostActivateAudioSource);
}
void SoundManager::PlayMagnetBoostActivateSound() {
    Play(magnetBoostActivateAudioSource);
}
void SoundManager::PlayChestBoostActivateSound() {
    Play(chestBoostActivateAudioSource);
}

// Reuses the four activation sources, so a dropped boost sounds the same as an activated one.
// There is no default case: a style not listed here stays silent.
void SoundManager::PlayBoostDropSound(BoostStyle style) {
    switch (style) {
        case BoostStyle::Magnet:
            Play(magnetBoostActivateAudioSource);
            break;
        case BoostStyle::GoldenBurger:
            Play(goldenBurgerBoostActivateAudioSource);
            break;
        case BoostStyle::Chest:
            Play(chestBoostActivateAudioSource);
            break;
        case BoostStyle::Speed:
            Play(speedBoostActivateAudioSource);
            break;
    }
}

void SoundManager::PlayWheelArrowSound() {
    Play(wheelArrowAudioSource);
}
void SoundManager::PlayButtonOpenClickSound() {
    Play(buttonOpenClickAudioSource);
}
void SoundManager::PlayButtonCloseClickSound() {
    Play(buttonCloseClickAudioSource);
}
void SoundManager::PlayWheelCollectSound() {
    Play(wheelCollectAudioSource);
}
// Shares the source of PlayWaiterBuySound, so an upgraded worker sounds like a newly bought
// waiter.
void SoundManager::PlayResourceWorkerUpgradeSound() {
    Play(waiterBuyAudioSource);
}
// Taking and dropping a resource sound alike, and both use the food pickup source.
void SoundManager::PlayResourceTakeAndDropSound() {
    Play(foodPickupAudioSource);
}
// Has no Listen line, so it sounds only when called directly, and such a call works even while the
// component is disabled.
void SoundManager::PlayBoostDestroySound() {
    Play(boostDestroyAudioSource);
}
// The only handler that plays this source. Changing its clip alters the key's sound and not that
// of a land purchase.
void SoundManager::PlayPortalKeyCollectSound() {
    Play(newLandBuyAudioSource);
}
