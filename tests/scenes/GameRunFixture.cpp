/*
 * Gives each test a temporary data folder and a game that can be started, steered and ended
 * several times within one process. Launch creates the engine, the caller or WalkTo steps it, and
 * Quit destroys it. The folder lasts until TearDown, so later runs in a test read what earlier
 * ones saved. Static values also outlive Quit and change back when ResetStatics is called, which
 * lets a test choose between a plain restart and a new process.
 */
#include "scenes/GameRunFixture.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <system_error>

#include "ads/wrapper/QLAdvertisementManager.h"
#include "ads/wrapper/QuilloAdIds.h"
#include "ads/wrapper/QuilloAdsAndroid.h"
#include "core/LevelManager.h"
#include "core/RemoteConfigUtils.h"
#include "core/SceneLoader.h"
#include "core/Score.h"
#include "core/ScriptableBase.h"
#include "core/carrying/Player.h"
#include "core/carrying/Server.h"
#include "core/kitchen/CustomerOrderTracker.h"
#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorkerActivator.h"
#include "core/purchase/NewPlatformUnlock.h"
#include "core/service/PlatformBase.h"
#include "core/service/Waiter.h"
#include "growth/BuyNewLand.h"
#include "growth/DestructableArrowBoard.h"
#include "growth/ExtendRestaurant.h"
#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "growth/Portal.h"
#include "growth/PortalKeyManager.h"
#include "growth/Reception.h"
#include "growth/kiosk/KioskBuyer.h"
#include "growth/kiosk/KioskUpgradeCanvasManager.h"
#include "growth/decoration/DecorationManager.h"
#include "growth/decoration/ShopPanelOpener.h"
#include "growth/upgrades/ShopUpgrade.h"
#include "platform/Clock.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/ads/MediationSdk.h"
#include "ads/RewardedAdButtonBase.h"
#include "platform/input/Joystick.h"
#include "presentation/audio/SoundManager.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/profile/ProfileManager.h"
#include "presentation/tutorial/Tutorial.h"
#include "rewards/BonusWaiter.h"
#include "rewards/BoostManager.h"
#include "rewards/FilledFridgeManager.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "rewards/WheelOfFortuneArrowMovement.h"
#include "rewards/WheelOfFortuneManager.h"
#include "rewards/quests/DailyQuestHolderUI.h"
#include "rewards/quests/DailyQuestManager.h"
#include "scenes/Scenes.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Tarvelon.h"
#include "sdk/TarvelonCore.h"
#include "sdk/TarvelonLog.h"
#include "sdk/TarvelonSettings.h"
#include "sdk/adapters/TarvelonConsentPlatformManager.h"
#include "sdk/adapters/TarvelonSupportDesk.h"
#include "sdk/adapters/vendors/VendorSdks.h"
#include "sdk/android/TarvelonAndroid.h"
#include "sdk/compliance/TarvelonComplianceManager.h"
#include "sdk/store/SdkStoreReset.h"

namespace test {

void GameRunFixture::SetUp() {
    // mkdtemp creates the folder and overwrites the six X characters in place, so it needs a
    // writable buffer and the name is copied to dir afterwards. For example, restaurant-run-XXXXXX
    // may become restaurant-run-a1B2c3.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "restaurant-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    engine::Application::SetPersistentDataPath(dir);
    ScriptableBase::SetAssetsFolder(RESTAURANT_SOURCE_DIR "/assets");
    // Read before the reset and before any run can change it, so TearDown can put back the level
    // the process had.
    logLevel = engine::Log::MinimumLevel();
    ResetStatics();
    scenes::RegisterScenes({});
}

// The order matters: the game quits while its scenes, assets and data path are still set, because
// leaving may write a save. The folder goes last.
void GameRunFixture::TearDown() {
    Quit();
    ResetStatics();
    engine::SceneManager::ClearRegistry();
    ScriptableBase::SetAssetsFolder({});
    engine::Application::SetPersistentDataPath({});
    engine::Log::SetMinimumLevel(logLevel);
    // With an error code passed in, a failed removal is ignored instead of throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

// Call it with no engine running, as clearing an event also drops the subscribers of live objects.
// A static that is not reset here carries its value into the next run and the next test, so new
// ones need a line of their own.
void GameRunFixture::ResetStatics() {
    TarvelonCore::ResetStaticsForTests();
    TarvelonLog::ResetForTests();
    TarvelonAndroid::Reset();
    TarvelonSettings::Reset();
    RemoteConfig::GetInstance().Clear();
    RemoteConfigUtils::ResetReportedKeys();
    Tarvelon::ClearReports();
    VendorSdks::Reset();
    TarvelonConsentPlatformManager::ResetForTests();
    TarvelonSupportDesk::ResetForTests();
    ResetSdkStoreForTests();
    // No level style is chosen yet. The game sets the matching flag while it starts.
    SceneLoader::isSingleLevel = SceneLoader::isLevelBased = SceneLoader::isResourceBased = false;
    // Levels count from 1, which is also what the summary reports for a fresh game.
    LevelManager::levelIndex = 1;
    LevelManager::infiniteLoop = true;
    Tutorial::skipTutorial = false;
    Tutorial::shouldMapScrollPaused = false;
    ProfileManager::playerName.clear();
    ProfileManager::playerCountry.clear();
    ProfileManager::flag.clear();
    ProfileManager::leaderboardRow = 0;
    MapTransition::isMapOn = false;
    MapTransition::currentLand = LandType::BurgerLand;
    // Static events outlive the objects that subscribed to them. Clearing them keeps the next run
    // from calling handlers of a scene that is gone.
    MapTransition::onLandSwitched.Clear();
    MapTransition::onMapOpened.Clear();
    MapStation::onPlayerCollisionStatic.Clear();
    Score::onScoreIncreases.Clear();
    v2::Player::ResetStatics();
    Server::onServe.Clear();
    PlatformBase::customersServed = 0;
    NewPlatformUnlock::onPlatformUnlocked.Clear();
    ExtendRestaurant::onPlatformExtended.Clear();
    DestructableArrowBoard::onExtend.Clear();
    CustomerOrderTracker::Reset();
    ResourceTaker::ClearEvents();
    ResourceDropper::onResourceDropped.Clear();
    ResourceWorkerActivator::onWorkerUpgraded.Clear();
    CameraTutorial::isTutorialCamActive = false;
    QLAdvertisementManager::ResetStaticsForTests();
    TarvelonComplianceManager::ResetForTests();
    QuilloAdIds::Reset();
    QuilloAdsAndroid::Reset();
    // Removes the simulated ad service a test may have installed.
    engine::MediationSdk::Set(nullptr);
    BoostManager::ResetStatics();
    MagnetBoostManager::magnetBoostRemainingTime = 0.0f;
    GoldenBurgerBoostManager::ResetStatics();
    SpeedBoostManager::ResetStatics();
    // A multiplier is neutral at 1, whereas the remaining times and counters here start at 0.
    Waiter::speedBoostMultiplier = 1.0f;
    Reception::onWaiterBought.Clear();
    ShopUpgrade::onLandUpgradeHappen.Clear();
    ShopUpgrade::onPlatformUpgradeHappen.Clear();
    KioskBuyer::onKioskBought.Clear();
    KioskUpgradeCanvasManager::onKioskUpgraded.Clear();
    PortalKeyManager::onKeyDrop.Clear();
    PortalKeyManager::onKeySpend.Clear();
    PortalKeyManager::onGetPortalKey.Clear();
    PortalKeyManager::onKeyMovedToUI.Clear();
    Portal::staticPrice = 0;
    RewardedAdButtonBase::Grants().clear();
    BonusWaiter::onBonusWaiterActivated.Clear();
    BonusWaiter::hiresThisRun = 0;
    DailyQuestManager::onDailyQuestClaimed.Clear();
    DailyQuestHolderUI::onHolderClaimEffectsDone.Clear();
    DecorationManager::ResetStatics();
    ShopPanelOpener::onDecorationOpened.Clear();
    WheelOfFortuneManager::ResetStatics();
    WheelOfFortuneArrowMovement::onWheelCollided.Clear();
    FilledFridgeManager::fillsStarted = 0;
    // An empty offset puts the game's clock back on the system time.
    engine::Clock::SetSystemOffset({});
    SoundManager::ResetStatics();
    BuyNewLand::onLandUnlocked.Clear();
    WheelOfFortuneManager::onWheelSpinEnds.Clear();
}

// Call Quit first if a run is active: emplace would destroy the old engine without the focus,
// pause and quit steps. The returned reference is valid until the next Launch or Quit.
engine::Engine& GameRunFixture::Launch() {
    engine.emplace();
    engine::SceneManager::LoadScene(0);
    return *engine;
}

// Works as a feedback loop: each frame measures the remaining offset, points the stick along it
// and steps the engine once. It steers in a straight line and does not plan around obstacles, so a
// blocked player ends in false at the time limit.
bool GameRunFixture::WalkTo(engine::Vector3 target, float radius, float maxSeconds) {
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    auto* stick = engine::FindObjectOfType<engine::Joystick>();
    if (!engine || !player || !stick) return false;
    const double until = engine::Time::time + maxSeconds;
    while (engine::Time::time < until) {
        const engine::Vector3 at = player->transform->Position();
        // Height is left out, so a target above or below the player still counts as reached.
        const float dx = target.x - at.x, dz = target.z - at.z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        // With a radius of zero or more, a distance of zero returns here and never reaches the
        // division below.
        if (distance <= radius) {
            stick->SetDirection({0.0f, 0.0f});
            return true;
        }
        // Within one unit the stick is pushed less, so the player does not overshoot a small
        // radius. An offset of (3, 4) is 5 away and gives (0.6, 0.8), while (0.3, 0.4) is 0.5 away
        // and gives (0.21, 0.28).
        const float push = distance < 1.0f ? 0.35f : 1.0f;
        stick->SetDirection({dx / distance * push, dz / distance * push});
        engine->Step(1.0f / 60.0f);
    }
    // The stick is released on this exit as on the successful one, or the player would walk on
    // during the caller's next steps.
    stick->SetDirection({0.0f, 0.0f});
    return false;
}

// Calling it without an engine does nothing, so tests and TearDown can call it freely. Losing
// focus and pausing come before quitting, so the game gets its usual chances to save. Pointers to
// scene objects must not be used afterwards.
void GameRunFixture::Quit() {
    if (!engine) return;
    engine->SetApplicationFocus(false);
    engine->SetApplicationPause(true);
    engine->Quit();
    engine.reset();
}

}  // namespace test
