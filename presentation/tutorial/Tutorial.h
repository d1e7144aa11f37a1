#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/LevelStyle.h"
#include "core/Singleton.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Transform.h"
#include "platform/tween/TweenHandle.h"
#include "presentation/tutorial/TutorialRemoteConfig.h"

class CameraTutorial;
class ExtendRestaurant;
class NewPlatformUnlock;
class Platform;
class Score;
class TutorialButtonAnimation;
class TutorialStateMachine;
namespace engine {
class Canvas;
class Collider;
}  // namespace engine
namespace v2 {
class Player;
}  // namespace v2

// Which first step the tutorial builds.
enum class InitialState { SingleLevelInitState = 0, MultiLevelInitState = 1 };

// The step-by-step tutorial: one scene component owning the machine whose
// states are the steps, the direction arrow that points at the next thing to
// do, and the scene objects the steps show, hide, point at and unlock. Every
// scene object may be absent, and is then skipped by whoever touches it.
class Tutorial : public Singleton<Tutorial> {
public:
    static constexpr std::string_view TypeName = "Tutorial";

    // While true every step that honours it completes at once (its Exit still
    // lifts its locks). Set when a stored level number above 5 is loaded.
    // Process-wide: tests set it back themselves.
    static inline bool skipTutorial = false;
    // The world-map camera ignores drag, zoom and slide while set.
    static inline bool shouldMapScrollPaused = false;

    // Within this distance of its target the direction arrow shrinks away.
    static constexpr float ArrowHideDistance = 1.5f;
    static constexpr float ArrowTurnSeconds = 0.6f;

    // ---- Settings a scene may change ----
    // When false no machine is built and nothing happens each frame.
    bool enabled = true;
    // Debug switch: the current step completes at its next update.
    bool skipToNextState = false;
    InitialState initialState = InitialState::SingleLevelInitState;
    bool loggingEnabled = false;
    // Food-menu step, seconds; counted down in place.
    float foodMenuCountdown = 15.0f;
    float foodMenuDurationAfterShown = 3.0f;
    // Time budgets, seconds, counted down in place; scene values (0 ends the step at once).
    float receptionSkipTimeOut = 0.0f;
    float cafeSkipTimeOut = 0.0f;
    int showResourceWorkerResourceThreshold = 8;
    int upgradeUnlockTableCount = 8;
    int upgradeUnlockMoney = 1000;
    float upgradeUnlockTime = 600.0f;
    int dailyQuestUnlockTableCount = 16;
    int dailyQuestUnlockMoney = 4000;
    float dailyQuestUnlockTime = 180.0f;
    int mapStationUnlockTableCount = 16;
    int mapStationUnlockMoney = 4000;
    float mapStationUnlockTime = 180.0f;
    int landUnlockTableCount = 20;
    int landUnlockMoney = 4000;
    float landUnlockTime = 180.0f;
    int kioskUnlockMoney = 4000;
    float kioskUnlockTime = 180.0f;
    bool useRemotePortalValues = false;
    int portalUnlockMoney = 0;
    int portalUnlockTableCount = 0;
    int portalUnlockTimeout = 0;

    // ---- Shared references ----
    engine::Ref<v2::Player> player;
    engine::Ref<Score> score;
    engine::Ref<CameraTutorial> camTutorial;
    // The arrow, its parent that turns toward the target, and the target (may be absent).
    engine::Ref<engine::GameObject> dirArrow;
    engine::Ref<engine::GameObject> dirArrowHolder;
    engine::Ref<engine::Transform> dirArrowTarget;

    // ---- Objects other parts of the game touch ----
    engine::Ref<engine::GameObject> upgradeArrow;         // hidden by the upgrade station
    engine::Ref<engine::GameObject> foodMenuArrow;        // hidden by the menu board
    engine::Ref<engine::GameObject> customizationArrow;   // hidden by the decoration shop pad
    engine::Ref<engine::GameObject> mapObjectArrow;       // hidden by the map pad
    engine::Ref<engine::GameObject> resourceWorkerArrow;  // hidden by the worker's pad
    engine::Ref<engine::GameObject> idleMachineArrow;     // destroyed by an idle machine
    engine::Ref<engine::GameObject> sushiArrow;           // destroyed when sushi opens
    // The rival restaurants: inactive until the map first opens.
    engine::Ref<engine::GameObject> rivalPlatforms;

    // ---- First service and growth ----
    engine::Ref<engine::GameObject> burgerTemplate, sandwichTemplate;
    engine::Ref<engine::GameObject> burgerArrow, burgerTarget, sandwichArrow, sandwichTarget;
    // Destroyed by the first two table pads when their tables are bought.
    engine::Ref<engine::GameObject> firstTableTarget, secondTableTarget;
    engine::Ref<engine::GameObject> firstTableArrow, secondTableArrow;
    engine::Ref<Platform> burgerPlatform, cafePlatform, sushiPlatform;
    engine::Ref<ExtendRestaurant> burgerExtendScript;
    engine::Ref<engine::GameObject> burgerExtendPartLock, burgerExtendPartMoneyText;
    engine::Ref<engine::Collider> burgerExtendPartCol;
    engine::Ref<engine::GameObject> burgerExtendPartWall;
    engine::Ref<engine::GameObject> burgerExtendPartArrow, burgerExtendPartTarget;
    engine::Ref<engine::GameObject> reception, waiterReceptionMoneyText;
    engine::Ref<engine::Collider> waiterReceptionCol;
    // The arrow goes with the reception's purchase.
    engine::Ref<engine::GameObject> waiterOpenParticle, waiterArrow, waiterTarget;

    // ---- Quests, stations and new platforms ----
    engine::Ref<engine::GameObject> dailyQuestsPanel;
    engine::Ref<engine::GameObject> dailyQuestsUIButton, dailyQuestsCloseButton;
    // The first quest row's claim button object.
    engine::Ref<engine::GameObject> dailyQuestsFirstClaimButton;
    engine::Ref<TutorialButtonAnimation> dailyQuestsUIButtonAnimation;
    engine::Ref<TutorialButtonAnimation> dailyQuestsClaimButtonAnimation;
    engine::Ref<engine::GameObject> burgerExtend2PartArrow, burgerExtend2PartTarget;
    engine::Ref<engine::GameObject> coffeeArrow, coffeeTarget, coffeeUnlockLock,
        coffeeUnlockMoneyText, coffeeUnlockWall;
    engine::Ref<engine::Collider> coffeeUnlockCol;
    engine::Ref<NewPlatformUnlock> cafePlatformUnlock;
    engine::Ref<engine::GameObject> sushiUnlockLock, sushiUnlockMoneyText, sushiUnlockWall;
    engine::Ref<engine::Collider> sushiUnlockCol;
    engine::Ref<NewPlatformUnlock> sushiPlatformUnlock;
    engine::Ref<engine::GameObject> upgradeStation, upgradeStationParticle, upgradeTarget;
    engine::Ref<engine::GameObject> customizationStation, customizationStationParticle,
        customizationTarget;

    // ---- World map and panels ----
    // The map pad, and a decoration standing in its place until it opens.
    engine::Ref<engine::GameObject> mapStation, flowerOnMapStation, mapObjectTarget;
    // The world map's canvas; the canvas group on its object locks it.
    engine::Ref<engine::Canvas> mapCanvas;
    // The map camera the steps move, and the places they move it to.
    engine::Ref<engine::GameObject> mapCam;
    engine::Ref<engine::GameObject> rivalCam1, rivalCam2, rivalCam3;
    engine::Ref<engine::GameObject> mapNavigationButtonBackground;
    engine::Ref<TutorialButtonAnimation> mapNavigationButtonAnimation;
    engine::Ref<engine::GameObject> mapUIButton;
    engine::Ref<TutorialButtonAnimation> mapUIButtonAnimation;
    engine::Ref<engine::GameObject> leaderboardPanel, leaderboardUIButton;
    engine::Ref<TutorialButtonAnimation> leaderboardUIButtonAnimation;
    engine::Ref<engine::GameObject> profileUIButton;
    engine::Ref<TutorialButtonAnimation> profileUIButtonAnimation;
    engine::Ref<engine::GameObject> landOnboardingCam;
    engine::Ref<TutorialButtonAnimation> landUIButtonAnimation;
    // The new lands' locks, sale signs and tiles (each tile with a box collider).
    engine::Ref<engine::GameObject> bbqLandLock, wineLandLock, bbqForSaleObject,
        wineForSaleObject, bbqNewLandObject, wineNewLandObject;
    std::vector<engine::Ref<engine::GameObject>> kiosks;
    engine::Ref<engine::GameObject> kioskOnboardingCam;
    engine::Ref<TutorialButtonAnimation> kioskUIButtonAnimation;

    // ---- Resource levels' kitchen ----
    // The supply platform's parts; the kitchen step shows them all but the
    // fourth, when there is one.
    std::vector<engine::Ref<engine::GameObject>> resourceSupplyPlatformObjects;
    engine::Ref<engine::GameObject> resourceTruck;
    engine::Ref<engine::GameObject> resourceSupplyPlatformArrow, resourceSupplyPlatformTarget,
        resourceSupplyParticles;
    std::vector<engine::Ref<engine::GameObject>> burgerResourceProcessorObjects;
    engine::Ref<engine::GameObject> burgerResourceParticles, burgerResourceArrow,
        burgerResourceTarget;
    std::vector<engine::Ref<engine::GameObject>> sandwichResourceProcessorObjects;
    engine::Ref<engine::GameObject> sandwichResourceParticles, sandwichResourceArrow;
    engine::Ref<engine::GameObject> resourceWorker, resourceWorkerParticles;

    // ---- Land-based levels' portal ----
    engine::Ref<engine::GameObject> portal, portalArrow;

    // ---- State ----
    LevelStyle levelStyle = LevelStyle::singleLevel;
    std::optional<SceneOptionsRemoteConfig> sceneOptionsRemoteConfig;
    std::optional<TutorialRemoteConfig> remoteConfig;
    // The first-table shot was shown in this run.
    bool firstTableCamActive = false;
    engine::Vector3 dirArrowInitialScale{1.0f, 1.0f, 1.0f};

    Tutorial();
    ~Tutorial() override;

    void Start() override;
    void Update() override;

    // Switches the direction arrow on toward `target`, or off for none.
    void SetDirArrowTarget(engine::Transform* target);
    void SetDirArrowTarget(const engine::Ref<engine::GameObject>& target);
    void UpdateArrows();
    // Active tables of the burger, cafe and sushi platforms the scene has.
    int GetTotalTableCount() const;
    // The remote "Onboarding" record; looked up again while it is absent.
    const std::optional<TutorialRemoteConfig>& GetRemoteConf();
    void SetLevelProgression();

    float UpgradeUnlockTime();
    int UpgradeUnlockTableCount();
    int UpgradeUnlockMoney();
    float DailyQuestUnlockTime();
    int DailyQuestUnlockTableCount();
    int DailyQuestUnlockMoney();
    float MapStationUnlockTime();
    int MapStationUnlockTableCount();
    int MapStationUnlockMoney();
    float LandUnlockTime();
    int LandUnlockTableCount();
    int LandUnlockMoney();
    float KioskUnlockTime();
    int KioskUnlockMoney();

    // Extension parts the burger platform has (0 without the platform).
    int BurgerExtensionParts() const;
    // How many parts the burger platform may ever have under the current limit
    // (0 without the platform).
    int BurgerExtensionLimit() const;
    // The wallet's lifetime money (0 without a wallet).
    int LifetimeMoney() const;
    // Shows a tutorial camera shot by name; nothing without the camera aid.
    void ShowCamera(std::string_view targetName);

    void RemoveBurgerExtendLock();
    // Lift the cafe's and the sushi pad's locks while "CafeOnboarding" is INIT.
    void RemoveCafeLock();
    void RemoveSushiLock();
    // The lifting itself, whatever the saved step says.
    void LiftCafeLock();
    void LiftSushiLock();

    // The map canvas's group lets pointers act on the map's UI, or not.
    void SetMapCanvasInteractable(bool interactable);
    // The map canvas's sorting order (0 without the canvas).
    int MapCanvasSortingOrder() const;
    void SetMapCanvasSortingOrder(int order);
    // Tweens the map camera to `place`'s position; nothing without either.
    void MoveMapCamTo(const engine::Ref<engine::GameObject>& place, float seconds);

    // The current step's class name; empty before the first step.
    std::string_view CurrentStepName() const;
    TutorialStateMachine* StateMachine() const { return stateMachine.get(); }

private:
    std::unique_ptr<TutorialStateMachine> stateMachine;
    engine::TweenHandle arrowTurn;
};
