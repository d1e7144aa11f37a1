/*
 * Builds a small restaurant and HUD around a tutorial and lets tests run it frame by frame. Set-up
 * makes the managers and the tutorial, then the player, the restaurant and the HUD, and fills the
 * tutorial's fields on the way, so the later parts depend on the earlier ones. Objects start in
 * the state a new player would meet, mostly hidden or locked, which makes it visible when a step
 * reveals them. Tests then advance time through Frames, Seconds or RunUntil and ask which step is
 * current. Static flags and events are cleared before and after, since they outlive the scene.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../../core/CoreFixture.h"
#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "core/carrying/Player.h"
#include "core/service/Customer.h"
#include "core/service/Platform.h"
#include "core/service/Table.h"
#include "growth/ExtendRestaurant.h"
#include "growth/PlatformParts.h"
#include "platform/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/camera/CameraTutorial.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialButtonAnimation.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/TutorialStateMachine.h"
#include "rewards/GoldenBurgerBoostManager.h"
#include "rewards/MagnetBoostManager.h"
#include "rewards/SpeedBoostManager.h"
#include "sdk/RemoteConfig.h"

namespace tutorial_test {

// Frames, Seconds and RunUntil share this fixed length, so a wait covers the same number of frames
// on any machine.
constexpr float kFrame = 1.0f / 60.0f;

// The tutorial over a scene holding every object its first steps touch; the
// tutorial starts at the first frame, so a test sets saves, settings and
// remote documents before it steps.
class TutorialTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Done before any component exists, so none of them starts under a flag left by an earlier
        // test.
        ResetTutorialStatics();
        managers = engine::GameObject::Create("Managers");
        managers->tag = "Managers";
        wallet = managers->AddComponent<Score>();
        managers->AddComponent<GameManager>();
        cameras = managers->AddComponent<CameraTutorial>();
        // A shot is looked up by name, so these strings have to match the ones the steps ask for.
        // Fixtures built on this one may add their own.
        for (const char* shot :
             {"FirstTableCamera", "FirstExtendPart", "FirstWaiter", "FoodMenuArea", "FoosballArea",
              "CafeArea", "SushiArea", "UpgradeArea", "DecorationArea"})
            cameras->tutorialTargets.push_back({shot, Inactive(shot), 2.0f});
        t = managers->AddComponent<Tutorial>();
        // Set here so that tests of skipping can count on 30 and 60 seconds, whatever the
        // component's defaults are.
        t->receptionSkipTimeOut = 30.0f;
        t->cafeSkipTimeOut = 60.0f;
        t->score = wallet;
        t->camTutorial = cameras;

        engine::GameObject* playerObject = engine::GameObject::Create("Player");
        player = playerObject->AddComponent<v2::Player>();
        // Disabled before the first frame, so no movement or input code runs on it.
        player->SetEnabled(false);  // only its tray and place are read
        t->player = player;
        engine::GameObject* holder =
            engine::GameObject::Create("DirArrowHolder", playerObject->transform);
        t->dirArrowHolder = holder;
        t->dirArrow = Inactive("DirArrow", holder->transform);

        // Both builders write into the tutorial's fields, so they can run only once it has been
        // created.
        BuildRestaurant();
        BuildHud();
    }

    // Unlike set-up, the statics go first: listeners are dropped while the objects they refer to
    // still exist.
    void TearDown() override {
        ResetTutorialStatics();
        CoreTest::TearDown();
    }

    static void ResetTutorialStatics() {
        Tutorial::skipTutorial = false;
        Tutorial::shouldMapScrollPaused = false;
        CameraTutorial::isTutorialCamActive = false;
        // Boost times are static too. Left above zero, they would make a boost look active in the
        // next test.
        MagnetBoostManager::magnetBoostRemainingTime = 0.0f;
        SpeedBoostManager::speedBoostRemainingTime = 0.0f;
        GoldenBurgerBoostManager::goldenBurgerActiveLands.clear();
        SceneLoader::isSingleLevel = SceneLoader::isLevelBased = SceneLoader::isResourceBased =
            false;
        // Without this, a handler added by one test's step would still be called in the next.
        Customer::OnOrderSet.Clear();
        ExtendRestaurant::onExtendTutorialStarted.Clear();
    }

    static engine::GameObject* Inactive(const std::string& name,
                                        engine::Transform* parent = nullptr) {
        // Created active and then switched off. With no parent given it becomes a root object, so
        // showing it later depends on nothing else.
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->SetActive(false);
        return object;
    }

    static engine::Collider* OffCollider(engine::GameObject* object) {
        auto* box = object->AddComponent<engine::BoxCollider>();
        // Just the collider is off and its object stays active, so a test can see a step switch
        // the collider on as a change of its own.
        box->SetEnabled(false);
        return box;
    }

    void BuildRestaurant() {
        engine::GameObject* burgerObject = engine::GameObject::Create("BurgerPlatform");
        burger = burgerObject->AddComponent<Platform>();
        // The platform is there to be referred to. Disabled, it does no work of its own that could
        // disturb a test's timing.
        burger->SetEnabled(false);
        parts = burgerObject->AddComponent<PlatformParts>();
        parts->platformParts.resize(3);  // room for the idle machine's second part
        parts->SetEnabled(false);
        burger->platformParts = parts;
        t->burgerPlatform = burger;

        burgerFood = Inactive("BurgerFood");
        // Foods are told apart by tag, so the templates carry the tags of the items they stand
        // for.
        burgerFood->tag = "Burger";
        t->burgerTemplate = burgerFood;
        t->burgerArrow = Inactive("BurgerArrow");
        t->burgerTarget = engine::GameObject::Create("BurgerTarget");
        sandwichFood = Inactive("SandwichFood");
        sandwichFood->tag = "Sandwich";
        t->sandwichTemplate = sandwichFood;
        t->sandwichArrow = Inactive("SandwichArrow");
        t->sandwichTarget = engine::GameObject::Create("SandwichTarget");

        t->firstTableTarget = engine::GameObject::Create("FirstTableTarget");
        t->secondTableTarget = engine::GameObject::Create("SecondTableTarget");
        t->firstTableArrow = Inactive("FirstTableArrow");
        t->secondTableArrow = Inactive("SecondTableArrow");

        // Starts locked: lock and wall are shown while the price is hidden and the collider off.
        // Unlocking has to reverse all four.
        engine::GameObject* pad = engine::GameObject::Create("BurgerExtendPad");
        t->burgerExtendPartLock = engine::GameObject::Create("ExtendLock", pad->transform);
        t->burgerExtendPartWall = engine::GameObject::Create("ExtendWall", pad->transform);
        t->burgerExtendPartMoneyText = Inactive("ExtendPrice", pad->transform);
        t->burgerExtendPartCol = OffCollider(pad);
        t->burgerExtendPartArrow = Inactive("ExtendArrow", pad->transform);
        t->burgerExtendPartTarget = engine::GameObject::Create("ExtendTarget", pad->transform);
        t->burgerExtend2PartArrow = Inactive("Extend2Arrow");
        t->burgerExtend2PartTarget = engine::GameObject::Create("Extend2Target");

        t->reception = Inactive("Reception");
        t->waiterReceptionMoneyText =
            engine::GameObject::Create("ReceptionPrice", t->reception->transform);
        // This collider stays enabled, unlike the pad's. The reception as a whole is hidden, so it
        // cannot be touched until that is shown.
        t->waiterReceptionCol = t->reception->AddComponent<engine::BoxCollider>();
        t->waiterOpenParticle = Inactive("WaiterParticle", t->reception->transform);
        t->waiterArrow = Inactive("WaiterArrow", t->reception->transform);
        t->waiterTarget = engine::GameObject::Create("WaiterTarget", t->reception->transform);

        t->foodMenuArrow = Inactive("FoodMenuArrow");
        t->idleMachineArrow = Inactive("IdleMachineArrow");
        // One pass fills the cafe's fields and the other the sushi bar's, with the conditional
        // choosing which field is assigned. Both tiles start locked in the same way as the
        // extension pad.
        for (const bool cafe : {true, false}) {
            engine::GameObject* tile =
                engine::GameObject::Create(cafe ? "CafeUnlock" : "SushiUnlock");
            (cafe ? t->coffeeUnlockLock : t->sushiUnlockLock) =
                engine::GameObject::Create("Lock", tile->transform);
            (cafe ? t->coffeeUnlockWall : t->sushiUnlockWall) =
                engine::GameObject::Create("Wall", tile->transform);
            (cafe ? t->coffeeUnlockMoneyText : t->sushiUnlockMoneyText) =
                Inactive("Price", tile->transform);
            (cafe ? t->coffeeUnlockCol : t->sushiUnlockCol) = OffCollider(tile);
            (cafe ? t->coffeeArrow : t->sushiArrow) = Inactive("Arrow", tile->transform);
        }
        t->coffeeTarget = engine::GameObject::Create("CoffeeTarget");
        // The station, its particles and its arrow are separate root objects, so a step has to
        // show each of them itself.
        t->upgradeStation = Inactive("UpgradeStation");
        t->upgradeStationParticle = Inactive("UpgradeParticle");
        t->upgradeArrow = Inactive("UpgradeArrow");
        t->upgradeTarget = engine::GameObject::Create("UpgradeTarget");
        t->customizationStation = Inactive("CustomizationStation");
        t->customizationStationParticle = Inactive("CustomizationParticle");
        t->customizationArrow = Inactive("CustomizationArrow");
        t->customizationTarget = engine::GameObject::Create("CustomizationTarget");
    }

    engine::Button* HudButton(const std::string& name, engine::Vector2 at) {
        // Needs the HUD, so it can be called only from BuildHud onwards. A button that belongs
        // elsewhere is moved by its caller afterwards.
        engine::GameObject* object = engine::GameObject::Create(name, hud->transform);
        // A fixed square size gives the button an area to click.
        engine::EnsureRectTransform(object)->SetSizeDelta({140.0f, 140.0f});
        object->GetComponent<engine::RectTransform>()->SetAnchoredPosition(at);
        object->AddComponent<engine::Image>();
        return object->AddComponent<engine::Button>();
    }

    TutorialButtonAnimation* Highlight(const std::string& name, engine::Button* button,
                                       engine::GameObject* background) {
        engine::GameObject* overlay = engine::GameObject::Create(name, hud->transform);
        engine::EnsureRectTransform(overlay);
        auto* highlight = overlay->AddComponent<TutorialButtonAnimation>();
        highlight->targetGO = button->gameObject;
        highlight->targetRect = button->GetComponent<engine::RectTransform>();
        highlight->targetButton = button;
        // The position is copied, not followed, so a button has to be in its final place before
        // its highlight is made.
        highlight->targetPosition = highlight->targetRect->AnchoredPosition();
        // Null means that the highlight dims nothing behind its button.
        highlight->backgroundGO = background;
        // The hand and the circle start hidden, so a highlight shows nothing until it is played.
        engine::GameObject* hand = Inactive("Hand", overlay->transform);
        highlight->handGO = hand;
        highlight->handRect = engine::EnsureRectTransform(hand);
        engine::GameObject* circle = Inactive("Circle", overlay->transform);
        highlight->circleRect = engine::EnsureRectTransform(circle);
        highlight->circleImage = circle->AddComponent<engine::Image>();
        // The circle is drawn around the button it points at, and would otherwise catch the click
        // meant for that button.
        highlight->circleImage->raycastTarget = false;
        return highlight;
    }

    void BuildHud() {
        // Created before the rest, because the dimmer, the panel, the buttons and the highlights
        // are all placed under it.
        hud = engine::GameObject::Create("HUD");
        hud->AddComponent<engine::Canvas>();
        engine::EnsureRectTransform(hud)->SetSizeDelta({1080.0f, 1920.0f});
        dim = engine::GameObject::Create("Dim", hud->transform);
        engine::EnsureRectTransform(dim)->SetSizeDelta({1080.0f, 1920.0f});
        auto* dimImage = dim->AddComponent<engine::Image>();
        // Starts clear and takes no clicks, so even when shown it cannot block a button. Several
        // highlights share this one object.
        dimImage->color.a = 0.0f;
        dimImage->raycastTarget = false;
        dim->SetActive(false);

        questPanel = Inactive("DailyQuestPanel", hud->transform);
        engine::EnsureRectTransform(questPanel)->SetSizeDelta({900.0f, 1200.0f});
        closeButton = HudButton("CloseButton", {300.0f, 500.0f});
        // Moved under the hidden panel, so the close and claim buttons appear with it and need no
        // switching of their own.
        closeButton->transform->SetParent(questPanel->transform);
        claimButton = HudButton("ClaimButton", {0.0f, 300.0f});
        claimButton->transform->SetParent(questPanel->transform);
        questButton = HudButton("DailyQuestsButton", {430.0f, 520.0f});
        // Hidden by itself, since it sits directly on the HUD and a step has to reveal it.
        questButton->gameObject->SetActive(false);

        t->dailyQuestsPanel = questPanel;
        t->dailyQuestsUIButton = questButton->gameObject;
        t->dailyQuestsCloseButton = closeButton->gameObject;
        t->dailyQuestsFirstClaimButton = claimButton->gameObject;
        t->dailyQuestsUIButtonAnimation = Highlight("QuestHighlight", questButton, dim);
        t->dailyQuestsClaimButtonAnimation = Highlight("ClaimHighlight", claimButton, nullptr);
    }

    // Saved progress through the waiter step, an extension part bought and
    // the table targets gone, their price earned: the chain runs to the
    // daily-quest step.
    void FinishFirstService() {
        // Has to be called before the first frame, as the tutorial reads its saves when it starts.
        // The steps up to the waiter then count as done.
        wallet->lifetimeScore = 100;
        SaveProgress(CustomerServeOnboardingKey, CustomerServeOnboarding::COMPLETED);
        SaveProgress(WaiterOnboardingKey, WaiterOnboarding::UNLOCKED);
        parts->extendPartCount = 1;
        // The targets are really destroyed, not just hidden, so the tutorial's references to them
        // no longer point at anything.
        engine::Destroy(t->firstTableTarget.Get());
        engine::Destroy(t->secondTableTarget.Get());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(kFrame);
    }
    // Covers a time instead of a count: half a second is about 30 frames. Tests leave a small
    // margin around a moment because of frame rounding.
    void Seconds(float seconds) { engine->StepSeconds(seconds, kFrame); }

    // Steps frame by frame until the step is current, for at most `seconds`.
    bool RunUntil(std::string_view step, float seconds) {
        for (float s = 0.0f; s < seconds; s += kFrame) {
            // Looked at before stepping, so a step that is already current costs no frame and can
            // be examined in the state it began in.
            if (Current() == step) return true;
            engine->Step(kFrame);
        }
        // The loop steps after its last look, so this catches a change made by the final frame.
        return Current() == step;
    }

    // Returns a copy, so a name kept by a test stays valid after the step has changed.
    std::string Current() const { return std::string(t->CurrentStepName()); }

    template <class S>
    S* CurrentAs() const {
        // Null before the tutorial has a state machine, and also when the current step is of
        // another type. A test should check the result before using it.
        return t->StateMachine() ? dynamic_cast<S*>(t->StateMachine()->Current()) : nullptr;
    }

    static void SetRemote(const std::string& key, const std::string& json) {
        // Goes straight into the shared configuration object, so no download is needed. The text
        // is passed on as it is, without a check that it is valid JSON.
        RemoteConfig::GetInstance().SetValue(key, json);
    }

    // Plain pointers into the scene, filled during set-up. They own nothing and are not to be used
    // after teardown.
    engine::GameObject* managers = nullptr;
    engine::GameObject* hud = nullptr;
    engine::GameObject* dim = nullptr;
    engine::GameObject* questPanel = nullptr;
    engine::GameObject* burgerFood = nullptr;
    engine::GameObject* sandwichFood = nullptr;
    engine::Button* questButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* claimButton = nullptr;
    Score* wallet = nullptr;
    CameraTutorial* cameras = nullptr;
    Tutorial* t = nullptr;
    v2::Player* player = nullptr;
    Platform* burger = nullptr;
    PlatformParts* parts = nullptr;
};

}  // namespace tutorial_test
