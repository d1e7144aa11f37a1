/*
 * Tests the tutorial from its first step up to the map station, along with the direction arrow,
 * the remote thresholds and the button highlight. The chain table asks steps for their successor
 * without running them; most other cases let the engine run frames and watch the current step's
 * name, the scene objects and the saved progress, while a few call a step by hand. Cases reach a
 * given step by saving the earlier ones as finished and then running frames until its name
 * appears. Saved progress, scene flags, remote documents and wallet values are the inputs, and
 * they have to be in place before the step reads them.
 */
#include "TutorialFixture.h"

#include <functional>

#include "platform/Time.h"
#include "platform/ui/EventSystem.h"
#include "presentation/tutorial/steps/CafeUnlockState.h"
#include "presentation/tutorial/steps/DailyQuestUIState.h"
#include "presentation/tutorial/steps/FirstCustomerServeState.h"
#include "presentation/tutorial/steps/FirstCustomizationState.h"
#include "presentation/tutorial/steps/FirstExtendState.h"
#include "presentation/tutorial/steps/FirstFoodPickupState.h"
#include "presentation/tutorial/steps/FirstIdleMachineState.h"
#include "presentation/tutorial/steps/FirstTablesState.h"
#include "presentation/tutorial/steps/FirstUpgradeState.h"
#include "presentation/tutorial/steps/FirstWaiterState.h"
#include "presentation/tutorial/steps/FoodMenuUnlockState.h"
#include "presentation/tutorial/steps/InitState.h"

namespace tutorial_test {
namespace {

using namespace tutorial;

// ---- The chain ----

struct ChainCase {
    const char* name;
    // Builds the step under test. It runs after arrange, so a constructor already sees the
    // arranged flags.
    std::function<std::shared_ptr<BaseState>(Tutorial*)> make;
    // Changes flags, style or remote documents for one row, starting from the defaults that the
    // loop restores.
    std::function<void(Tutorial&)> arrange;
    const char* next;
};

// Gives rows a plain function for steps that take just the tutorial and a player. The empty player
// reference will do because these steps are never started or updated.
template <class S>
std::shared_ptr<BaseState> Make(Tutorial* t) {
    return std::make_shared<S>(t, engine::Ref<v2::Player>());
}

// Fills the arrange field of rows that keep the defaults. An empty std::function would throw when
// the loop calls it.
void Nothing(Tutorial&) {}

TEST_F(TutorialTest, EachStepBuildsTheStepItsStyleFlagsAndDocumentsCallFor) {
    const ChainCase cases[] = {
        {"init", Make<InitState>, Nothing, "FirstFoodPickupState"},
        {"pickup", Make<FirstFoodPickupState>, Nothing, "FirstCustomerServeState"},
        {"serve",
         [](Tutorial* t) {
             // This step also takes the customer to serve, so the general helper does not fit.
             return std::make_shared<FirstCustomerServeState>(t, engine::Ref<v2::Player>(),
                                                              engine::Ref<Customer>());
         },
         Nothing, "FirstTablesState"},
        {"tables", Make<FirstTablesState>, Nothing, "FirstExtendState"},
        {"tables on a resource level", Make<FirstTablesState>,
         [](Tutorial&) { SceneLoader::isResourceBased = true; }, "ShowResourceProcessorState"},
        {"extend", Make<FirstExtendState>, Nothing, "FirstWaiterState"},
        {"waiter", Make<FirstWaiterState>, Nothing, "DailyQuestUIState"},
        {"quests, single level", Make<DailyQuestUIState>,
         [](Tutorial&) { SceneLoader::isSingleLevel = true; }, "FoodMenuUnlockState"},
        {"quests, no level flag", Make<DailyQuestUIState>, Nothing, "FirstIdleMachineState"},
        {"quests, remote land levels", Make<DailyQuestUIState>,
         [](Tutorial& t) {
             // The remote scene options alone open the food menu step here, with no level flag
             // set; the row above shows that without both the step is passed over.
             t.sceneOptionsRemoteConfig = SceneOptionsRemoteConfig{"landBasedLevels", 0, 0, 0};
         },
         "FoodMenuUnlockState"},
        {"quests, board without upgrades", Make<DailyQuestUIState>,
         [](Tutorial&) {
             // On a single level the menu step is the normal successor. A document that says false
             // removes it, while one that says true, or no document at all, keeps it.
             SceneLoader::isSingleLevel = true;
             SetRemote("MenuBoardExtraMoneyUpgrade",
                       R"({"value": {"upgradeFromMenuBoard": false}})");
         },
         "FirstIdleMachineState"},
        {"quests, board with upgrades", Make<DailyQuestUIState>,
         [](Tutorial&) {
             SceneLoader::isSingleLevel = true;
             SetRemote("MenuBoardExtraMoneyUpgrade",
                       R"({"value": {"upgradeFromMenuBoard": true}})");
         },
         "FoodMenuUnlockState"},
        {"food menu", Make<FoodMenuUnlockState>, Nothing, "FirstIdleMachineState"},
        {"idle machine", Make<FirstIdleMachineState>, Nothing, "CafeUnlockState"},
        {"idle machine, land levels", Make<FirstIdleMachineState>,
         [](Tutorial& t) { t.levelStyle = LevelStyle::landBasedLevels; }, "FirstUpgradeState"},
        {"cafe", Make<CafeUnlockState>, Nothing, "FirstUpgradeState"},
        {"upgrade", Make<FirstUpgradeState>, Nothing, "FirstCustomizationState"},
        {"upgrade, land levels", Make<FirstUpgradeState>,
         [](Tutorial& t) { t.levelStyle = LevelStyle::landBasedLevels; }, "PortalState"},
        {"customization", Make<FirstCustomizationState>, Nothing, "MapStationOnboardingState"},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one fixture, so what a former row set has to go before arrange runs.
        // Otherwise the resource flag of one row, for example, would still be set in the rows
        // after it.
        ResetTutorialStatics();
        RemoteConfig::GetInstance().Clear();
        t->levelStyle = LevelStyle::singleLevel;
        t->sceneOptionsRemoteConfig.reset();
        c.arrange(*t);
        std::shared_ptr<BaseState> next = c.make(t)->GetNextState();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->Name(), c.next);
    }
}

TEST_F(TutorialTest, LevelBasedScenesStartAtTheirOwnFirstStepAndGoStraightToThePortal) {
    t->initialState = InitialState::MultiLevelInitState;
    t->portalUnlockTableCount = 99;
    // One frame is enough to leave the level-based first step, and none of the ordinary first
    // steps comes in between.
    Frames(1);
    EXPECT_EQ(Current(), "PortalState");
}

TEST_F(TutorialTest, ADisabledTutorialBuildsNoMachine) {
    t->enabled = false;
    Frames(3);
    // No machine is built at all, and the helper reports an empty name for that instead of
    // failing.
    EXPECT_EQ(t->StateMachine(), nullptr);
    EXPECT_EQ(Current(), "");
}

TEST_F(TutorialTest, AReturningPlayerPassesEveryFinishedStepOneAFrameWithoutShotOrArrow) {
    // Brings the food menu step into the chain, which would otherwise go from the daily quests
    // straight to the idle machine.
    SceneLoader::isSingleLevel = true;
    FinishFirstService();
    // Two parts satisfy both the extension step, which needs one, and the idle machine step, which
    // waits for the second.
    parts->extendPartCount = 2;
    SaveProgress(DailyQuestOnboardingKey, DailyQuestOnboarding::COMPLETED);
    SaveProgress(FoodMenuOnboardingKey, FoodMenuOnboarding::COMPLETED);
    SaveProgress(IdleMachineOnboardingKey, IdleMachineOnboarding::COMPLETED);
    SaveProgress(CafeOnboardingKey, CafeOnboarding::COMPLETED);
    SaveProgress(UpgradeOnboardingKey, UpgradeOnboarding::COMPLETED);
    // Unlocked is enough for this step to count as finished, although it is not the last value the
    // step can save.
    SaveProgress(CustomizationOnboardingKey, CustomizationOnboarding::UNLOCKED);
    // The rebuild of the saved parts removes the first pad with its lock.
    engine::Destroy(t->burgerExtendPartLock->transform->Parent()->gameObject);

    std::vector<std::string> seen;
    for (int frame = 0; frame < 20; ++frame) {
        engine->Step(kFrame);
        // Names are recorded after each frame and repeats are dropped. Two steps passed within one
        // frame would leave a gap in the list, so a full match also proves that at most one step
        // passes in a frame.
        if (seen.empty() || seen.back() != Current()) seen.push_back(Current());
        EXPECT_FALSE(CameraTutorial::isTutorialCamActive) << Current();
        EXPECT_FALSE(t->dirArrow->ActiveSelf()) << Current();
    }
    const std::vector<std::string> chain = {
        "FirstFoodPickupState", "FirstCustomerServeState", "FirstTablesState",
        "FirstExtendState",     "FirstWaiterState",        "DailyQuestUIState",
        "FoodMenuUnlockState",  "FirstIdleMachineState",   "CafeUnlockState",
        "FirstUpgradeState",    "FirstCustomizationState", "MapStationOnboardingState"};
    // Twelve entries within twenty frames; the remaining frames stay in the last step.
    EXPECT_EQ(seen, chain);
    // Finished steps still open what they reveal.
    EXPECT_TRUE(t->reception->ActiveSelf());
    // These stations are built switched off, and a returning player needs them, so a step that is
    // passed over must still show its station.
    EXPECT_TRUE(t->upgradeStation->ActiveSelf());
    EXPECT_TRUE(t->customizationStation->ActiveSelf());
    EXPECT_EQ(LoadProgress<CafeOnboarding>(CafeOnboardingKey), CafeOnboarding::COMPLETED);
}

// A skip must leave the same open restaurant as a played tutorial. The food menu step is the
// exception in time, since it still runs its countdown and shot.
TEST_F(TutorialTest, SkippingCompletesEveryStepAndLiftsEveryLockButTheFoodMenuKeepsItsTimers) {
    Tutorial::skipTutorial = true;
    SceneLoader::isSingleLevel = true;
    ASSERT_TRUE(RunUntil("FoodMenuUnlockState", 1.0f)) << Current();
    // Starts the clock on entry to the menu step, so the steps passed before it do not count
    // towards the twenty seconds.
    const float menuStart = engine::Time::time;
    ASSERT_TRUE(RunUntil("MapStationOnboardingState", 25.0f));
    // 15 s countdown, the 2 s shot, 3 s after it.
    EXPECT_NEAR(engine::Time::time - menuStart, 20.0f, 0.2f);

    // An open pad shows three things together: its price text, an enabled collider and no wall.
    // The cafe and sushi tiles below follow the same pattern and add a lock object that must be
    // gone.
    EXPECT_TRUE(t->burgerExtendPartMoneyText->ActiveSelf());
    EXPECT_TRUE(t->burgerExtendPartCol->Enabled());
    EXPECT_FALSE(t->burgerExtendPartWall->ActiveSelf());
    for (const bool cafe : {true, false}) {
        SCOPED_TRACE(cafe ? "cafe" : "sushi");
        EXPECT_FALSE((cafe ? t->coffeeUnlockLock : t->sushiUnlockLock)->ActiveSelf());
        EXPECT_TRUE((cafe ? t->coffeeUnlockMoneyText : t->sushiUnlockMoneyText)->ActiveSelf());
        EXPECT_TRUE((cafe ? t->coffeeUnlockCol : t->sushiUnlockCol)->Enabled());
        EXPECT_FALSE((cafe ? t->coffeeUnlockWall : t->sushiUnlockWall)->ActiveSelf());
    }
    EXPECT_TRUE(t->reception->ActiveSelf());
    EXPECT_TRUE(t->waiterReceptionCol->Enabled());
    EXPECT_TRUE(t->dailyQuestsUIButton->ActiveSelf());
    EXPECT_TRUE(t->upgradeStation->ActiveSelf());
    EXPECT_TRUE(t->customizationStation->ActiveSelf());
    EXPECT_EQ(LoadProgress<CustomerServeOnboarding>(CustomerServeOnboardingKey),
              CustomerServeOnboarding::COMPLETED);
    // The waiter step saves UNLOCKED as its closing value, not COMPLETED as most of the others do.
    EXPECT_EQ(LoadProgress<WaiterOnboarding>(WaiterOnboardingKey), WaiterOnboarding::UNLOCKED);
    EXPECT_EQ(LoadProgress<FoodMenuOnboarding>(FoodMenuOnboardingKey),
              FoodMenuOnboarding::COMPLETED);
    EXPECT_EQ(LoadProgress<CafeOnboarding>(CafeOnboardingKey), CafeOnboarding::COMPLETED);
}

TEST_F(TutorialTest, ABoostHoldsTheDailyQuestStepButNotTheOthers) {
    FinishFirstService();
    MagnetBoostManager::magnetBoostRemainingTime = 100.0f;
    // Well above the 4000 that the quest step asks for, so money is not what holds it back.
    wallet->lifetimeScore = 5000;
    ASSERT_TRUE(RunUntil("DailyQuestUIState", 1.0f));
    // Longer than the 15 s countdown, which would have run out if the boost did not hold it.
    Seconds(20.0f);
    auto* step = CurrentAs<DailyQuestUIState>();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->state, DailyQuestOnboarding::INIT);
    // The countdown is still full, so a boost stops it from running and does not merely put off
    // its effect. After the boost the whole 15 s have to pass.
    EXPECT_FLOAT_EQ(step->countDown, 15.0f);

    MagnetBoostManager::magnetBoostRemainingTime = 0.0f;
    Seconds(15.1f);
    EXPECT_EQ(step->state, DailyQuestOnboarding::SHOULD_CLICK_DAILY_QUESTS);
}

TEST_F(TutorialTest, ABoostDoesNotHoldTheWaiterStep) {
    FinishFirstService();
    // FinishFirstService leaves the waiter step saved as done. Without its key the step runs again
    // and does not pass at once.
    engine::SaveFile().DeleteKey(WaiterOnboardingKey);
    SpeedBoostManager::speedBoostRemainingTime = 100.0f;
    // Far shorter than the 100 s of boost, so the step can end in time only if the boost does not
    // stop its timer.
    t->receptionSkipTimeOut = 2.0f;
    ASSERT_TRUE(RunUntil("FirstWaiterState", 1.0f));
    EXPECT_TRUE(RunUntil("DailyQuestUIState", 2.5f));
}

// ---- The direction arrow ----

TEST_F(TutorialTest, TheArrowShrinksNearItsTargetAndGoesWithIt) {
    // Without a running machine nothing but this test sets the target or updates the arrow.
    t->enabled = false;
    // The scale that the arrow returns to when its target is far enough away.
    t->dirArrowInitialScale = {1.0f, 1.0f, 1.0f};
    engine::GameObject* target = engine::GameObject::Create("Target");
    t->SetDirArrowTarget(target->transform);
    ASSERT_TRUE(t->dirArrow->ActiveSelf());
    const engine::Vector3 at = t->dirArrow->transform->Position();

    // The offsets of 1.4 and 1.6 lie on either side of the distance at which the arrow vanishes.
    // Near its target it gets a zero scale but stays active.
    target->transform->SetPosition(at + engine::Vector3{1.4f, 0.0f, 0.0f});
    t->UpdateArrows();
    EXPECT_EQ(t->dirArrow->transform->LocalScale(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
    target->transform->SetPosition(at + engine::Vector3{1.6f, 0.0f, 0.0f});
    t->UpdateArrows();
    EXPECT_EQ(t->dirArrow->transform->LocalScale(), (engine::Vector3{1.0f, 1.0f, 1.0f}));
    // The target is level with the arrow, so the holder must not tilt up or down.
    EXPECT_NEAR(t->dirArrowHolder->transform->LocalEulerAngles().x, 0.0f, 1e-3f);

    // Once the target has been destroyed, the next update switches the whole arrow off, in
    // contrast to the zero scale used near a living target.
    engine::Destroy(target);
    Frames(1);
    t->UpdateArrows();
    EXPECT_FALSE(t->dirArrow->ActiveSelf());
}

// ---- Remote thresholds ----

TEST_F(TutorialTest, APresentOnboardingDocumentReplacesEveryThreshold) {
    // Reading without a document gives the scene's values and does not fix them, as the document
    // set afterwards still takes effect.
    EXPECT_EQ(t->UpgradeUnlockMoney(), 1000);
    EXPECT_FLOAT_EQ(t->UpgradeUnlockTime(), 600.0f);
    SetRemote("Onboarding", R"({"value": {"upgradeUnlockTime": 300}})");
    EXPECT_FLOAT_EQ(t->UpgradeUnlockTime(), 300.0f);
    // The scene's value was 1000, but the document names only the time, so the money threshold is
    // now 0.
    EXPECT_EQ(t->UpgradeUnlockMoney(), 0);
    EXPECT_EQ(t->UpgradeUnlockTableCount(), 0);
    EXPECT_EQ(t->DailyQuestUnlockMoney(), 0);
    EXPECT_EQ(t->KioskUnlockMoney(), 0);
    // Read once and kept.
    RemoteConfig::GetInstance().Clear();
    EXPECT_FLOAT_EQ(t->UpgradeUnlockTime(), 300.0f);
}

TEST_F(TutorialTest, TheLevelStyleComesFromTheRemoteLevelOptions) {
    // A missing document, an unknown style name and text that does not parse all give singleLevel.
    // The order matters: the unknown name comes after resourceBased, so the row also shows that
    // the old style is overwritten and not kept.
    const std::pair<const char*, LevelStyle> cases[] = {
        {nullptr, LevelStyle::singleLevel},
        {R"({"value": {"activeLevelType": "landBasedLevels"}})", LevelStyle::landBasedLevels},
        {R"({"value": {"activeLevelType": "resourceBased"}})", LevelStyle::resourceBased},
        {R"({"value": {"activeLevelType": "nonsense"}})", LevelStyle::singleLevel},
        {"not json", LevelStyle::singleLevel},
    };
    for (const auto& [document, style] : cases) {
        SCOPED_TRACE(document ? document : "absent");
        RemoteConfig::GetInstance().Clear();
        if (document) SetRemote("levelOptions", document);
        t->SetLevelProgression();
        EXPECT_EQ(t->levelStyle, style);
    }
}

// ---- First service ----

class FirstServiceTest : public TutorialTest {
protected:
    // A seated customer whose object never wakes: only its place is read.
    Customer* MakeCustomer(engine::Vector3 at) {
        engine::GameObject* object = Inactive("Customer");
        object->transform->SetPosition(at);
        return object->AddComponent<Customer>();
    }
};

TEST_F(FirstServiceTest, AFoodAlreadyCarriedEndsThePickupOnTheNextFrame) {
    ASSERT_TRUE(RunUntil("FirstFoodPickupState", 1.0f));
    engine::GameObject* carried = Inactive("CarriedBurger");
    // The tag is what ties the carried object to the ordered kind of food.
    carried->tag = "Burger";
    player->foodOnTray.emplace_back(carried);
    Customer* customer = MakeCustomer({10.0f, 0.0f, 0.0f});
    // The order lights the burger arrow at once, inside the event call. The carried burger is
    // noticed in the next frame, which ends the step and turns the arrow off again.
    Customer::OnOrderSet.Invoke(customer, burgerFood);
    EXPECT_TRUE(t->burgerArrow->ActiveSelf());
    Frames(1);
    EXPECT_EQ(Current(), "FirstCustomerServeState");
    EXPECT_FALSE(t->burgerArrow->ActiveSelf());
    // The customer who placed the order is handed on to the serve step, which makes it the target
    // of the direction arrow.
    EXPECT_TRUE(t->dirArrowTarget.Get() == customer->transform);

    // The player now stands 2.5 units from the customer at x = 10, which is near enough for the
    // serve step to finish.
    player->transform->SetPosition({7.5f, 0.0f, 0.0f});
    Frames(2);
    EXPECT_EQ(Current(), "FirstTablesState");
    EXPECT_EQ(LoadProgress<CustomerServeOnboarding>(CustomerServeOnboardingKey),
              CustomerServeOnboarding::COMPLETED);
}

// The first order decides what the step waits for. A pizza matches neither arrow, and the burger
// order after it is ignored, so the step would stay until it is told to move on.
TEST_F(FirstServiceTest, AnOrderOfAnotherKindWaitsForASkip) {
    ASSERT_TRUE(RunUntil("FirstFoodPickupState", 1.0f));
    engine::GameObject* pizza = Inactive("Pizza");
    pizza->tag = "Pizza";
    Customer::OnOrderSet.Invoke(MakeCustomer({}), pizza);
    Customer::OnOrderSet.Invoke(MakeCustomer({}), burgerFood);  // not the first order
    Seconds(5.0f);
    EXPECT_EQ(Current(), "FirstFoodPickupState");
    EXPECT_FALSE(t->burgerArrow->ActiveSelf());
    EXPECT_FALSE(t->sandwichArrow->ActiveSelf());
    t->skipToNextState = true;
    Frames(1);
    EXPECT_EQ(Current(), "FirstCustomerServeState");
    // The request is used up by the step that it ends, so the next step is not skipped as well.
    EXPECT_FALSE(t->skipToNextState);
}

TEST_F(FirstServiceTest, TheTableArrowsWaitForTheSecondTablesPrice) {
    struct Case {
        const char* document;
        int money;
        bool shown;
    };
    // The second table's price is the limit, and reaching it is enough: 34 of 35 fails and 35
    // passes. Without a document, or with a price of 0, the limit is 20; the first table's price
    // of 10 plays no part.
    const Case cases[] = {
        {nullptr, 19, false},
        {nullptr, 20, true},
        {R"({"value": {"firstTablePrice": 10, "secondTablePrice": 0}})", 20, true},
        {R"({"value": {"firstTablePrice": 10, "secondTablePrice": 35}})", 34, false},
        {R"({"value": {"firstTablePrice": 10, "secondTablePrice": 35}})", 35, true},
    };
    SaveProgress(CustomerServeOnboardingKey, CustomerServeOnboarding::COMPLETED);
    ASSERT_TRUE(RunUntil("FirstTablesState", 1.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document ? c.document : "absent") + " " +
                     std::to_string(c.money));
        RemoteConfig::GetInstance().Clear();
        if (c.document) SetRemote("BurgerFirstTablesPricing", c.document);
        // The arrow may still be on from the row before, so it is switched off to make each row's
        // result its own.
        t->firstTableArrow->SetActive(false);
        wallet->lifetimeScore = c.money;
        // A fresh step for each row, called by hand. No engine frame runs in between, so the
        // machine's own step does not touch the arrow.
        auto step = std::make_shared<FirstTablesState>(t, engine::Ref<v2::Player>());
        step->Start();
        step->Update();
        EXPECT_EQ(t->firstTableArrow->ActiveSelf(), c.shown);
        step->Exit();
    }
}

// On a single level the step outlives the first table and turns the arrow to the second; on a
// resource level the first table alone ends it.
TEST_F(FirstServiceTest, TheTablesStepEndsWhenBothTargetsAreGoneOrOnAResourceLevelTheFirst) {
    for (const bool resource : {false, true}) {
        SCOPED_TRACE(resource ? "resource" : "single");
        SceneLoader::isResourceBased = resource;
        t->firstTableTarget = engine::GameObject::Create("First");
        t->secondTableTarget = engine::GameObject::Create("Second");
        // Above the fallback limit of 20, so money does not hold the arrows back.
        wallet->lifetimeScore = 100;
        auto step = std::make_shared<FirstTablesState>(t, engine::Ref<v2::Player>());
        step->Start();
        // A null result from Update means that the step stays. Both targets still exist here.
        EXPECT_EQ(step->Update(), nullptr);
        engine::Destroy(t->firstTableTarget.Get());
        Frames(1);
        std::shared_ptr<IState> next = step->Update();
        // The same event has to end the step in one round and not in the other, so the resource
        // flag itself serves as the expected value.
        EXPECT_EQ(next != nullptr, resource);
        if (!resource) {
            EXPECT_TRUE(t->dirArrowTarget.Get() == t->secondTableTarget->transform);
        }
    }
}

TEST_F(FirstServiceTest, TheExtensionPadOpensAfterASecondAndTheStepEndsWithThePart) {
    FinishFirstService();
    // With no part built yet the extension step has something to wait for. The deleted waiter key
    // then keeps the step after it from passing at once, so its name can be checked.
    parts->extendPartCount = 0;
    engine::SaveFile().DeleteKey(WaiterOnboardingKey);
    ExtendRestaurant* announced = nullptr;
    // A separate flag is needed because the announced pad is null both before the event and after
    // it in this scene.
    bool raised = false;
    ExtendRestaurant::onExtendTutorialStarted.Subscribe([&](ExtendRestaurant* pad) {
        announced = pad;
        raised = true;
    });
    ASSERT_TRUE(RunUntil("FirstExtendState", 1.0f));
    EXPECT_TRUE(CameraTutorial::isTutorialCamActive);
    // The two waits bracket the one-second delay: the collider is still off after 0.9 s and on
    // after 1.1 s, when the pad is also announced.
    Seconds(0.9f);
    EXPECT_FALSE(t->burgerExtendPartCol->Enabled());
    Seconds(0.2f);
    EXPECT_TRUE(raised);
    EXPECT_EQ(announced, nullptr);  // the fixture has no pad component
    EXPECT_TRUE(t->burgerExtendPartCol->Enabled());
    EXPECT_TRUE(t->burgerExtendPartMoneyText->ActiveSelf());
    EXPECT_FALSE(t->burgerExtendPartWall->ActiveSelf());
    EXPECT_TRUE(t->burgerExtendPartArrow->ActiveSelf());
    EXPECT_TRUE(t->dirArrow->ActiveSelf());
    // Stands for buying the part; the count is what ends the step, not the pad itself.
    parts->extendPartCount = 1;
    Frames(2);
    EXPECT_EQ(Current(), "FirstWaiterState");
}

TEST_F(FirstServiceTest, AWaiterTimeOutOfZeroEndsTheStepAtOnceAndStillOpensTheReception) {
    FinishFirstService();
    engine::SaveFile().DeleteKey(WaiterOnboardingKey);
    // Zero means end at once, not wait without limit. The reception is still opened and the
    // progress saved, so a player without this step is not left with a closed reception.
    t->receptionSkipTimeOut = 0.0f;
    ASSERT_TRUE(RunUntil("FirstWaiterState", 1.0f));
    Frames(1);
    EXPECT_EQ(Current(), "DailyQuestUIState");
    EXPECT_TRUE(t->reception->ActiveSelf());
    EXPECT_EQ(LoadProgress<WaiterOnboarding>(WaiterOnboardingKey), WaiterOnboarding::UNLOCKED);
}

TEST_F(FirstServiceTest, TheWaiterStepPointsAtTheReceptionUntilItsArrowGoes) {
    FinishFirstService();
    engine::SaveFile().DeleteKey(WaiterOnboardingKey);
    ASSERT_TRUE(RunUntil("FirstWaiterState", 1.0f));
    Seconds(1.2f);
    EXPECT_TRUE(t->reception->ActiveSelf());
    EXPECT_TRUE(t->waiterOpenParticle->ActiveSelf());
    EXPECT_TRUE(t->waiterArrow->ActiveSelf());
    // Opening the reception does not end the step; it goes on pointing at it for as long as the
    // arrow exists.
    Seconds(5.0f);
    EXPECT_EQ(Current(), "FirstWaiterState");
    // The step reads the loss of its arrow as the purchase, so destroying the arrow is all that is
    // needed here.
    engine::Destroy(t->waiterArrow.Get());  // the reception was bought
    Frames(2);
    EXPECT_EQ(Current(), "DailyQuestUIState");
}

// ---- Daily quests ----

class DailyQuestStepTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        FinishFirstService();
    }
    // Points into the step that the machine currently holds, so cases stop using it before the
    // machine moves on and check the name from then on.
    DailyQuestUIState* Step() { return CurrentAs<DailyQuestUIState>(); }
};

TEST_F(DailyQuestStepTest, TheHighlightWaitsFifteenSecondsAndStrictMoneyOrEnoughTables) {
    struct Case {
        const char* name;
        int money;
        int tables;
        bool shown;
    };
    // Money must exceed 4000, while 16 tables are enough and 15 are not. The other value is 0 in
    // each row, so either condition is shown to suffice by itself.
    const Case cases[] = {
        {"money 4000", 4000, 0, false},
        {"money 4001", 4001, 0, true},
        {"15 tables", 0, 15, false},
        {"16 tables", 0, 16, true},
    };
    ASSERT_TRUE(RunUntil("DailyQuestUIState", 1.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wallet->lifetimeScore = c.money;
        burger->tables.clear();
        for (int i = 0; i < c.tables; ++i) {
            // The tables never wake; the step just counts them.
            engine::GameObject* table = Inactive("Table");
            burger->tables.emplace_back(table->AddComponent<Table>());
        }
        auto step = std::make_shared<DailyQuestUIState>(t, engine::Ref<v2::Player>());
        // A fresh step begins with a full countdown, so the rows do not share waiting time. Being
        // in the machine, it is then updated by the engine's frames.
        t->StateMachine()->SetState(step);
        step->Start();
        // Nothing may happen before 15 s, even when the thresholds are met. The next wait goes to
        // 15.1 s, where the row's expected result applies.
        Seconds(14.9f);
        EXPECT_EQ(step->state, DailyQuestOnboarding::INIT);
        Seconds(0.2f);
        EXPECT_EQ(step->state == DailyQuestOnboarding::SHOULD_CLICK_DAILY_QUESTS, c.shown);
        // Ends the step by hand so that its highlight does not run on into the next row.
        step->Exit();
    }
}

TEST_F(DailyQuestStepTest, ClaimPathLocksThePanelUntilTheClaimAndEndsWhenItCloses) {
    wallet->lifetimeScore = 5000;
    ASSERT_TRUE(RunUntil("DailyQuestUIState", 1.0f));
    DailyQuestUIState* step = Step();
    Seconds(15.1f);
    ASSERT_EQ(step->state, DailyQuestOnboarding::SHOULD_CLICK_DAILY_QUESTS);
    EXPECT_TRUE(questButton->gameObject->ActiveSelf());
    Seconds(2.5f);  // the fly-in is done and the hand shows

    // The player opens the panel with a reward to claim.
    questPanel->SetActive(true);
    // Opposite corners of the button, whose average is its centre.
    const auto corners = questButton->GetComponent<engine::RectTransform>()->GetScreenCorners();
    EXPECT_TRUE(dim->ActiveSelf());
    // Goes through the event system and not straight to the button, which proves that the active
    // dimming layer lets the highlighted button receive the click.
    EXPECT_EQ(engine::EventSystem::ClickAt(
                  {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f}),
              questButton->gameObject);
    EXPECT_EQ(step->state, DailyQuestOnboarding::OPENED_DAILY_QUESTS);
    // Saved within the click itself, before another frame runs.
    EXPECT_EQ(LoadProgress<DailyQuestOnboarding>(DailyQuestOnboardingKey),
              DailyQuestOnboarding::OPENED_DAILY_QUESTS);
    // With both the quest button and the close button locked, claiming the reward is the way
    // forward.
    EXPECT_FALSE(questButton->interactable);
    EXPECT_FALSE(closeButton->interactable);
    EXPECT_FALSE(t->dailyQuestsUIButtonAnimation->IsHighlighting());
    // The highlight of the claim button waits a second after the opening: still off after 0.9 s,
    // on after 1.1 s.
    Seconds(0.9f);
    EXPECT_FALSE(t->dailyQuestsClaimButtonAnimation->IsHighlighting());
    Seconds(0.2f);
    EXPECT_TRUE(t->dailyQuestsClaimButtonAnimation->IsHighlighting());
    EXPECT_TRUE(t->dailyQuestsClaimButtonAnimation->handGO->ActiveSelf());

    EXPECT_TRUE(claimButton->Click());
    EXPECT_EQ(LoadProgress<DailyQuestOnboarding>(DailyQuestOnboardingKey),
              DailyQuestOnboarding::CLICKED_CLAIM_BUTTON);
    // The claim gives both buttons back. The step still waits for the panel to close, so it does
    // not move on behind an open window.
    EXPECT_TRUE(questButton->interactable);
    EXPECT_TRUE(closeButton->interactable);
    Seconds(3.0f);
    EXPECT_EQ(Current(), "DailyQuestUIState");  // the panel is still open
    questPanel->SetActive(false);
    Frames(2);
    EXPECT_EQ(Current(), "FirstIdleMachineState");
    EXPECT_EQ(LoadProgress<DailyQuestOnboarding>(DailyQuestOnboardingKey),
              DailyQuestOnboarding::COMPLETED);
}

TEST_F(DailyQuestStepTest, WithoutAClaimButtonTheStepEndsOnceThePanelCloses) {
    wallet->lifetimeScore = 5000;
    // With nothing to claim, locking the panel would trap the player. Opening it therefore goes
    // straight to the claimed state and leaves the buttons usable.
    claimButton->gameObject->SetActive(false);
    ASSERT_TRUE(RunUntil("DailyQuestUIState", 1.0f));
    DailyQuestUIState* step = Step();
    Seconds(15.1f);
    questPanel->SetActive(true);
    EXPECT_TRUE(questButton->Click());
    EXPECT_EQ(step->state, DailyQuestOnboarding::CLICKED_CLAIM_BUTTON);
    EXPECT_TRUE(questButton->interactable);
    // Past the one-second delay at which a claim highlight would have started.
    Seconds(2.0f);
    EXPECT_FALSE(t->dailyQuestsClaimButtonAnimation->IsHighlighting());
    EXPECT_EQ(Current(), "DailyQuestUIState");
    questPanel->SetActive(false);
    Frames(2);
    EXPECT_EQ(Current(), "FirstIdleMachineState");
}

TEST_F(DailyQuestStepTest, AnUnclickedHighlightEndsTheStepTenSecondsOnWithTheAbsentPanelClosed) {
    wallet->lifetimeScore = 5000;
    // A missing panel counts as closed, so the step can still run to its end.
    t->dailyQuestsPanel = nullptr;
    ASSERT_TRUE(RunUntil("DailyQuestUIState", 1.0f));
    // The step should end at 25 s, 15 of countdown and 10 of highlight. This reaches 24.9 s, and
    // the next wait goes to 25.3 s.
    Seconds(15.1f + 9.8f);
    EXPECT_EQ(Current(), "DailyQuestUIState");
    Seconds(0.4f);
    EXPECT_EQ(Current(), "FirstIdleMachineState");
    EXPECT_TRUE(questButton->gameObject->ActiveSelf());
    EXPECT_FALSE(t->dailyQuestsUIButtonAnimation->IsHighlighting());
}

TEST_F(DailyQuestStepTest, LeavingBeforeTheClaimUnlocksThePanelAndNoLateHighlightStarts) {
    wallet->lifetimeScore = 5000;
    ASSERT_TRUE(RunUntil("DailyQuestUIState", 1.0f));
    Seconds(15.1f);
    questPanel->SetActive(true);
    EXPECT_TRUE(questButton->Click());
    // Confirms that the panel is locked now, since otherwise the unlock below would prove nothing.
    ASSERT_FALSE(closeButton->interactable);
    // Forces the step to end between the opening and the claim, the moment at which its exit has
    // to undo the lock.
    t->skipToNextState = true;
    Frames(2);
    EXPECT_NE(Current(), "DailyQuestUIState");
    EXPECT_TRUE(questButton->interactable);
    EXPECT_TRUE(closeButton->interactable);
    // The claim highlight was due one second after the click. Two seconds without it show that
    // leaving the step cancels what was still pending.
    Seconds(2.0f);
    EXPECT_FALSE(t->dailyQuestsClaimButtonAnimation->IsHighlighting());
    EXPECT_FALSE(t->dailyQuestsUIButtonAnimation->IsHighlighting());
}

// ---- Food menu, idle machine, cafe, upgrade, customization ----

class StationStepTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        FinishFirstService();
        SaveProgress(DailyQuestOnboardingKey, DailyQuestOnboarding::COMPLETED);
    }
};

TEST_F(StationStepTest, TheIdleMachineStepWaitsForTheSecondPartThenShowsTheMachine) {
    ASSERT_TRUE(RunUntil("FirstIdleMachineState", 1.0f));
    EXPECT_TRUE(t->burgerExtend2PartArrow->ActiveSelf());
    // Time alone does not end this step while a second part can still be bought.
    Seconds(5.0f);
    EXPECT_EQ(Current(), "FirstIdleMachineState");
    // The second part moves the lesson from the pad to the machine: one arrow goes, the other
    // comes on, and the camera shot starts in the same frame.
    parts->extendPartCount = 2;
    Frames(1);
    EXPECT_FALSE(t->burgerExtend2PartArrow->ActiveSelf());
    EXPECT_TRUE(t->idleMachineArrow->ActiveSelf());
    EXPECT_TRUE(CameraTutorial::isTutorialCamActive);
    Seconds(1.1f);
    EXPECT_EQ(Current(), "CafeUnlockState");
    EXPECT_EQ(LoadProgress<IdleMachineOnboarding>(IdleMachineOnboardingKey),
              IdleMachineOnboarding::COMPLETED);
}

struct IdleMachineCase {
    const char* name;
    const char* limit;  // remote "PlatformExtendLimit", or none
    bool platform;
    // Whether the step should still be waiting after three seconds.
    bool waits;
};

class IdleMachineLimitTest : public StationStepTest,
                             public ::testing::WithParamInterface<IdleMachineCase> {
protected:
    void TearDown() override {
        // The remote configuration is one shared instance, so the limit of one row would otherwise
        // reach whatever runs next. It is also cleared when a row fails early.
        RemoteConfig::GetInstance().Clear();
        StationStepTest::TearDown();
    }
};

// With the burger platform limited to one part, or no burger platform at all,
// the second part the step waits for can never come: the step ends by itself.
TEST_P(IdleMachineLimitTest, TheStepWaitsOnlyForASecondPartThatCanCome) {
    const IdleMachineCase& c = GetParam();
    if (c.limit) SetRemote("PlatformExtendLimit", c.limit);
    ASSERT_TRUE(RunUntil("FirstIdleMachineState", 1.0f));
    if (!c.platform) t->burgerPlatform.Reset();  // gone once the step waits
    Seconds(3.0f);
    // One comparison serves both kinds of row; those that wait have nothing more to check.
    EXPECT_EQ(Current() == "FirstIdleMachineState", c.waits);
    if (c.waits) return;
    EXPECT_EQ(Current(), "CafeUnlockState");
    EXPECT_FALSE(t->burgerExtend2PartArrow->ActiveSelf());
    // The step ends without showing the machine, so its arrow never comes on, yet the progress is
    // saved as completed.
    EXPECT_FALSE(t->idleMachineArrow->ActiveSelf());
    EXPECT_EQ(LoadProgress<IdleMachineOnboarding>(IdleMachineOnboardingKey),
              IdleMachineOnboarding::COMPLETED);
}

// A limit of two still allows the second part, and so does having no document, so both wait. A
// limit of one or a missing platform rules it out. The row names become part of the test names,
// which must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Limits, IdleMachineLimitTest,
    ::testing::Values(
        IdleMachineCase{"LimitOne", R"({"value": {"burgerExtendLimit": 1}})", true, false},
        IdleMachineCase{"LimitTwo", R"({"value": {"burgerExtendLimit": 2}})", true, true},
        IdleMachineCase{"NoDocument", nullptr, true, true},
        IdleMachineCase{"NoPlatform", nullptr, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StationStepTest, TheCafeStepLiftsBothLocksInTurnAndEndsWithTheCafeBought) {
    SaveProgress(IdleMachineOnboardingKey, IdleMachineOnboarding::COMPLETED);
    ASSERT_TRUE(RunUntil("CafeUnlockState", 1.0f));
    EXPECT_TRUE(t->coffeeArrow->ActiveSelf());
    EXPECT_TRUE(t->sushiArrow->ActiveSelf());
    // The coffee lock goes after about a second and the sushi lock later. At 1.1 s just the first
    // is open; by 2.6 s both are.
    Seconds(1.1f);
    EXPECT_TRUE(t->coffeeUnlockCol->Enabled());
    EXPECT_FALSE(t->sushiUnlockCol->Enabled());
    Seconds(1.5f);
    EXPECT_TRUE(t->sushiUnlockCol->Enabled());
    // The unlocked state is saved when both locks are gone; completed follows when the step ends.
    EXPECT_EQ(LoadProgress<CafeOnboarding>(CafeOnboardingKey), CafeOnboarding::UNLOCKED);
    engine::Destroy(t->coffeeArrow.Get());  // the cafe was bought
    Frames(2);
    EXPECT_EQ(Current(), "FirstUpgradeState");
    EXPECT_EQ(LoadProgress<CafeOnboarding>(CafeOnboardingKey), CafeOnboarding::COMPLETED);
}

TEST_F(StationStepTest, ACafeStepEndedBeforeItsUnlocksStillLiftsTheLocksAndKeepsCompleted) {
    SaveProgress(IdleMachineOnboardingKey, IdleMachineOnboarding::COMPLETED);
    // Shorter than the second that the first unlock takes, so the step ends while both locks are
    // still on.
    t->cafeSkipTimeOut = 0.5f;
    ASSERT_TRUE(RunUntil("CafeUnlockState", 1.0f));
    Seconds(0.6f);
    EXPECT_NE(Current(), "CafeUnlockState");
    for (const bool cafe : {true, false}) {
        SCOPED_TRACE(cafe ? "cafe" : "sushi");
        EXPECT_TRUE((cafe ? t->coffeeUnlockCol : t->sushiUnlockCol)->Enabled());
        EXPECT_TRUE((cafe ? t->coffeeUnlockMoneyText : t->sushiUnlockMoneyText)->ActiveSelf());
        EXPECT_FALSE((cafe ? t->coffeeUnlockWall : t->sushiUnlockWall)->ActiveSelf());
    }
    // Long enough for both unlocks to have come due. One that still ran would save UNLOCKED over
    // COMPLETED or start a camera shot.
    Seconds(3.0f);
    EXPECT_EQ(LoadProgress<CafeOnboarding>(CafeOnboardingKey), CafeOnboarding::COMPLETED);
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive);
}

// A save made between the unlocks and the purchase must not replay the shots. The step leaves the
// colliders alone in this case and just brings the saved value up to completed.
TEST_F(StationStepTest, ASavedUnlockedCafeEndsAtOnceAndItsFirstUpdateSavesCompleted) {
    SaveProgress(IdleMachineOnboardingKey, IdleMachineOnboarding::COMPLETED);
    SaveProgress(CafeOnboardingKey, CafeOnboarding::UNLOCKED);
    ASSERT_TRUE(RunUntil("CafeUnlockState", 1.0f));
    EXPECT_FALSE(t->coffeeUnlockCol->Enabled());  // the tiles lift their own locks at load
    Frames(1);
    EXPECT_EQ(Current(), "FirstUpgradeState");
    EXPECT_EQ(LoadProgress<CafeOnboarding>(CafeOnboardingKey), CafeOnboarding::COMPLETED);
}

TEST_F(StationStepTest, TheUpgradeAndDecorationStationsAppearAtTheirThresholds) {
    SaveProgress(IdleMachineOnboardingKey, IdleMachineOnboarding::COMPLETED);
    SaveProgress(CafeOnboardingKey, CafeOnboarding::COMPLETED);
    ASSERT_TRUE(RunUntil("FirstUpgradeState", 1.0f));
    Seconds(2.0f);
    EXPECT_FALSE(t->upgradeStation->ActiveSelf());
    // One above the default threshold of 1000. The station appears with the next frame, without a
    // wait.
    wallet->lifetimeScore = 1001;
    Frames(1);
    EXPECT_TRUE(t->upgradeStation->ActiveSelf());
    EXPECT_TRUE(t->upgradeArrow->ActiveSelf());
    // Saved in two stages: unlocked when the station appears, completed by the time the next step
    // takes over.
    EXPECT_EQ(LoadProgress<UpgradeOnboarding>(UpgradeOnboardingKey), UpgradeOnboarding::UNLOCKED);
    ASSERT_TRUE(RunUntil("FirstCustomizationState", 2.0f));
    EXPECT_EQ(LoadProgress<UpgradeOnboarding>(UpgradeOnboardingKey), UpgradeOnboarding::COMPLETED);
    // The money is unchanged, so the same 1001 also satisfies the decoration step.
    ASSERT_TRUE(RunUntil("MapStationOnboardingState", 1.0f));
    EXPECT_TRUE(t->customizationStation->ActiveSelf());
    EXPECT_TRUE(t->customizationArrow->ActiveSelf());
    EXPECT_EQ(LoadProgress<CustomizationOnboarding>(CustomizationOnboardingKey),
              CustomizationOnboarding::COMPLETED);
}

TEST_F(StationStepTest, WithoutADecorationStationTheStepMovesOnAtOnceWithoutSaving) {
    SaveProgress(IdleMachineOnboardingKey, IdleMachineOnboarding::COMPLETED);
    SaveProgress(CafeOnboardingKey, CafeOnboarding::COMPLETED);
    SaveProgress(UpgradeOnboardingKey, UpgradeOnboarding::COMPLETED);
    // With no station to show, the step passes after one frame and leaves its key unwritten, so it
    // is not recorded as seen.
    engine::Destroy(t->customizationStation.Get());
    ASSERT_TRUE(RunUntil("FirstCustomizationState", 1.0f));
    Frames(1);
    EXPECT_EQ(Current(), "MapStationOnboardingState");
    EXPECT_FALSE(engine::SaveFile().KeyExists(CustomizationOnboardingKey));
}

// ---- Button highlight ----

class TutorialButtonAnimationTest : public TutorialTest {
protected:
    void SetUp() override {
        TutorialTest::SetUp();
        // Keeps the tutorial's own steps from starting or stopping the highlight, which these
        // cases drive directly.
        t->enabled = false;
        highlight = t->dailyQuestsUIButtonAnimation.Get();
        Frames(1);  // the highlight wires the click when it starts
    }
    TutorialButtonAnimation* highlight = nullptr;
};

TEST_F(TutorialButtonAnimationTest, StoppedDuringTheMoveTheButtonSettlesButNoHandShows) {
    highlight->StartAnimation(true, true);
    EXPECT_TRUE(questButton->gameObject->ActiveSelf());
    // In the middle of the move, before the hand would appear.
    Seconds(0.5f);
    EXPECT_TRUE(questButton->Click());  // the click stops it
    Seconds(2.0f);
    // Stopping cancels the hand, the circle and the dimming but lets the button reach its place,
    // so it is not left halfway across the screen.
    EXPECT_EQ(questButton->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              highlight->targetPosition);
    EXPECT_FALSE(highlight->handGO->ActiveSelf());
    EXPECT_FALSE(highlight->circleRect->gameObject->ActiveSelf());
    EXPECT_FALSE(dim->ActiveSelf());
}

TEST_F(TutorialButtonAnimationTest, TheHandShowsAtOnceUnlessItWaitsForTheMove) {
    highlight->StartAnimation(true, false);
    EXPECT_TRUE(highlight->handGO->ActiveSelf());
    // Ends the first run, which puts the hand away, before the second one is started with the
    // waiting hand.
    highlight->StopAnimation();
    highlight->StartAnimation(true, true);
    // The hand is still hidden after 1.5 s and shown after 2.1 s, when the move is over. The
    // circle follows within another 0.7 s.
    Seconds(1.5f);
    EXPECT_FALSE(highlight->handGO->ActiveSelf());
    Seconds(0.6f);
    EXPECT_TRUE(highlight->handGO->ActiveSelf());
    Seconds(0.7f);
    EXPECT_TRUE(highlight->circleRect->gameObject->ActiveSelf());
}

TEST_F(TutorialButtonAnimationTest, WithoutABackgroundItStillMovesAndLoops) {
    // The background is optional; without it nothing is dimmed, but the move and the hand run as
    // before.
    highlight->backgroundGO = nullptr;
    highlight->StartAnimation(true, true);
    Seconds(2.1f);
    EXPECT_TRUE(highlight->handGO->ActiveSelf());
    EXPECT_EQ(questButton->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              highlight->targetPosition);
    EXPECT_FALSE(dim->ActiveSelf());
}

TEST_F(TutorialButtonAnimationTest, AClickAlwaysStopsAndCallsTheStepsAction) {
    int calls = 0;
    highlight->onButtonClicked = [&calls] { ++calls; };
    // Shown by hand because no highlight has run yet. The first click therefore proves that the
    // step's action is called even without a highlight.
    questButton->gameObject->SetActive(true);
    EXPECT_TRUE(questButton->Click());
    EXPECT_EQ(calls, 1);
    highlight->StartAnimation(false, false);
    EXPECT_TRUE(highlight->IsHighlighting());
    EXPECT_TRUE(questButton->Click());
    EXPECT_EQ(calls, 2);
    // The second click does both: it calls the action again and ends the running highlight.
    EXPECT_FALSE(highlight->IsHighlighting());
}

}  // namespace
}  // namespace tutorial_test
