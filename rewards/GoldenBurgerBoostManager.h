#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Transform.h"
#include "platform/tween/Sequence.h"
#include "rewards/BoostSettings.h"

class Server;

namespace engine {
class Button;
class Material;
class RectTransform;
class Text;
}  // namespace engine

// "Gold Rush": for a while the customers of one land pay a multiple of their
// pay in gold money, order the golden food, and the land's foods look gold;
// the player's tray is filled with golden food. Each playable land (BurgerLand,
// BBQLand, WineLand) has its own remaining time; a start belongs to the land
// the player is on. Started from the boost panel, from the on-screen button
// (free the first time, then after a rewarded ad) and by the wheel's prize.
//
// The on-screen button runs a cycle per land once the player's lifetime money
// has reached a threshold: offered for a while, away for a cooldown, offered
// again; while a land's boost runs it stays, counts down and takes no presses.
// One per-second routine drives both the boost times and that cycle.
class GoldenBurgerBoostManager : public engine::Component {
public:
    // The first start ever lasts this long on every path.
    static constexpr float FirstUseSeconds = 45.0f;
    static constexpr float ComboSeconds = 15.0f;
    // The button holder's anchored x: where a slide-in stops, and off screen.
    static constexpr float ButtonShownX = -110.0f;
    static constexpr float ButtonHiddenX = 151.0f;
    // The three lands that have per-land tables, in tick order.
    static constexpr LandType PlayableLands[] = {LandType::BurgerLand, LandType::BBQLand,
                                                 LandType::WineLand};

    // The boost is running on BurgerLand, BBQLand, WineLand. Process-wide:
    // tests set them back themselves.
    static inline bool isBurgerGold = false;
    static inline bool isBBQGold = false;
    static inline bool isWineGold = false;

    // The player touched a golden-food pickup: the pickup, the player's transform.
    static inline engine::Event<engine::GameObject*, engine::Transform*>
        onGoldenBurgerPickUpByPlayer;
    // Food was added to a waiter's tray.
    static inline engine::Event<> onGoldenBurgerPickUpByWaiter;
    // The player collected gold money: the land the map considers current, the value.
    static inline engine::Event<LandType, int> onGoldenBurgerMoneyGet;

    // Lands whose golden-food boost runs now (each at most once), and the pay factor it gives.
    static inline std::vector<LandType> goldenBurgerActiveLands;
    static inline int goldenBurgerBoostMultiplier = 2;
    // The player served a food.
    static inline engine::Event<> onFoodServed;
    // A customer shows its order: the bubble and the platform's land.
    static inline engine::Event<engine::GameObject*, LandType> onCustomerOrderStateStarted;
    // The boost starts for waiting customers: the golden food template and its sprite.
    static inline engine::Event<engine::GameObject*, std::string>
        onGoldenBurgerActivatedForCustomers;
    // A land's foods are to look gold: the land, the gold material, the
    // particle template. Raised at every start and whenever food is picked up.
    static inline engine::Event<LandType, std::shared_ptr<engine::Material>, engine::GameObject*>
        onGoldenBurgerActive;
    // The boost started, on any path; the sound and the other timed boosts' combo listen.
    static inline engine::Event<> onGolderBurgerActivatedForSound;
    // The boost of a land ended.
    static inline engine::Event<LandType> onGoldenBurgerDeactive;

    // Starts in this run, every path counted (the run summary).
    static inline int boostsStarted = 0;

    // Scene values.
    engine::Ref<engine::GameObject> goldenBurgerPrefab;
    BoostSettings boostSettings = BoostSettings::WithStyle(BoostStyle::GoldenBurger);
    std::shared_ptr<engine::Material> goldMaterial;
    engine::Ref<engine::GameObject> goldParticle;
    engine::Ref<Server> playerServer;
    engine::Ref<engine::Transform> playerTransform;
    engine::Ref<engine::GameObject> goldenFood;
    std::string goldenFoodSprite;
    std::string backgroundSprite;
    engine::Ref<engine::GameObject> sparkleParticle;
    engine::Ref<engine::Text> onScreenButtonText;
    engine::Ref<engine::Text> onScreenButtonTextFirst;
    engine::Ref<engine::Button> onScreenButton;
    engine::Ref<engine::Button> onScreenButtonFirst;
    engine::Ref<engine::RectTransform> onScreenButtonRect;
    engine::Ref<engine::RectTransform> onScreenBurgerImage;
    engine::Ref<engine::RectTransform> onScreenBurgerImageFirst;
    engine::Ref<engine::GameObject> innerAdIcon;
    engine::Ref<engine::RectTransform> boostAddValueTextRect;
    engine::Ref<engine::Text> boostAddValueText;
    // Over the player, in the world.
    engine::Ref<engine::Text> totalGainedMoneyText;
    engine::Ref<engine::RectTransform> totalGaineyMoneyOnTopBackground;
    engine::Ref<engine::Text> totalGainedMoneyOnTopText;
    float goldenBurgerBoostTime = 30.0f;  // seconds: panel and wheel starts
    int goldenBurgerMoneyMultiplier = 2;
    float goldenBurgerBoostTimeForUI = 30.0f;  // seconds: button starts
    int onScreenBoostOnScreenTime = 20;        // seconds
    int onScreenBoostAppearAgainTime = 60;     // seconds
    int uiButtonConditionScore = 0;            // lifetime money
    int spawnedGoldenFoodCount = 100;

    // Run time.
    engine::Sequence playerTextPopupAnim;
    bool isScoreConiditionTrue = false;
    // Foods taken off the player's tray for the golden ones, still waiting to
    // come back; emptied when they do or when they are dropped.
    std::vector<engine::Ref<engine::GameObject>> oldFoodsOnTrayList;
    std::map<LandType, int> totalGainedMoneyDict;
    std::map<LandType, float> uiBoosterExpires;     // seconds of offer left
    std::map<LandType, float> uiBoosterCountdowns;  // seconds of cooldown left
    std::map<LandType, UIBoostState> uiBoosterStates;
    std::map<LandType, float> landBoostDurations;  // seconds of boost left

    GoldenBurgerBoostManager();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The three starts.
    void ActivateGoldenBurgerBoost(const BoostSettings& b);
    void ActivateFromOnScreenButton();
    void ActivateFromFortuneWheel();

    void SpawnGoldenBurger(engine::GameObject* customer, BoostStyle style);
    void PlayerGoldenBurgerPickedUp(engine::GameObject* pickup, engine::Transform* player);
    void BoostCombo();
    void CheckCurrentBoostLandWhenLandSwitch(LandType newLand);
    void OnGoldenMoneyCollected(LandType land, int value);
    void OnCustomerOrderStateStarted(engine::GameObject* orderSprite, LandType land);
    void OrderSpriteChildRemover(engine::GameObject* orderSprite);
    void SpawnOneGoldenFood();
    // Raises onGoldenBurgerActive for every gold land, so new foods turn gold.
    void RegildGoldLands();

    // The button (its cycle and look).
    void ShowUIBoost(UIBoostState state, LandType land);
    void HideUIBoost(LandType land);
    void AppearOnScreenAccordingToLand(LandType land);
    void AppearOnScreen();
    void DisappearOnScreen();
    void CheckFirstBoostButtonActive();
    void RefreshButtonEnabled(LandType land);
    void OtherPanelsOpened();
    void OtherPanelsClosed();

    // Seconds of boost left on a land; 0 for a land without tables.
    float BoostTimeLeft(LandType land) const;
    UIBoostState StateOf(LandType land) const;

    // Every static back to its start, for tests.
    static void ResetStatics();

private:
    enum class StartPath { Panel, Button, Wheel };
    void StartBoost(StartPath path);
    void InitRemoteConfig();
    void ResetLandBoostDuration(LandType land, bool isFirstBoost, bool fromUIButton);
    void AddToLandBoostDuration(LandType land, bool isCombo, bool isFirstBoost);
    void SetGoldFlag(LandType land, bool gold);
    void SpawnNewGoldenFoods();
    engine::Routine NewGoldenFoodSpawner(int foodCount);
    engine::Routine RefillAfterLandSwitch(int foodCount);
    void StartRefill(engine::Routine routine);
    engine::Routine CheckUIBoostConditions();
    void TickBoosts();
    void EndBoost(LandType land);
    void OnGoldenBoostFinished(LandType land);
    void ReturnOldFoods();
    void DropOldFoods();
    void TrayBump();
    void ShowCaption();
    void HandleUIRender(LandType land);
    void AddTotalGainedMoneyFromBoost(LandType land, int value);
    void BoostComboAddTextAnimation(int addTime);
    void AppearIncomeTextOnTop(int value);
    void PulseLabel();
    void PulsePictures();
    bool FirstUseSpent() const;

    // The tray fill of a start or a return; a new one replaces it.
    engine::RoutineHandle refill;
    std::vector<engine::EventHandle> handles;
    engine::Sequence buttonSlide;
    engine::Sequence incomeBanner;
};
