/*
 * Runs the closing steps of the tutorial, the kitchen of resource levels and the portal and final
 * step of land-based levels, and checks when they reveal their scene objects, what they save and
 * which step follows. Layered fixtures build the scene: camera shots first, then kitchen or portal
 * objects, then saved progress that lets the machine pass earlier steps. Cases advance engine
 * frames and read the current step's name, the objects' active flags and the stored progress. Much
 * of the input is static flags and events, so a case sets them after SetUp and before the first
 * frame that should see them.
 */
#include "TutorialFixture.h"

#include <functional>

#include "core/LevelManager.h"
#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceTaker.h"
#include "platform/Time.h"
#include "presentation/PlayerStats.h"
#include "presentation/tutorial/steps/FinalState.h"
#include "presentation/tutorial/steps/LevelBasedInitState.h"
#include "presentation/tutorial/steps/PickUpFromResourceSupplyState.h"
#include "presentation/tutorial/steps/PortalState.h"
#include "presentation/tutorial/steps/ShowResourceProcessorState.h"
#include "presentation/tutorial/steps/ShowResourceWorkerState.h"

namespace tutorial_test {
namespace {

using namespace tutorial;

// The last steps' scene objects beside the first steps' ones.
class TutorialLevelStepsTest : public TutorialTest {
protected:
    // The shot cameras start inactive, so an active one later means that a step has switched that
    // shot on, which is what ShotOn reads.
    void SetUp() override {
        TutorialTest::SetUp();
        for (const char* shot : {"ResourceSupplyArea", "BurgerResourceArea", "SandwichResourceArea",
                                 "ResourceCarrierArea", "PortalArea"})
            cameras->tutorialTargets.push_back({shot, Inactive(shot), 2.0f});
    }

    // Both events are static and outlive the fixture. Listeners left by a step that never reached
    // its exit would still be called in the next test, so they are dropped before the base class
    // takes the scene down.
    void TearDown() override {
        ResourceTaker::ClearEvents();
        ResourceDropper::onResourceDropped.Clear();
        TutorialTest::TearDown();
    }

    // Gives false for a name that is not in the list as well as for an inactive shot. It is
    // therefore used in positive checks, where a misspelt name fails instead of passing unnoticed.
    bool ShotOn(const char* name) const {
        for (const auto& target : cameras->tutorialTargets)
            if (target.targetName == name) return target.camera->ActiveSelf();
        return false;
    }
};

// ---- The chain ----

TEST_F(TutorialLevelStepsTest, TheLastStepsFollowEachOtherAndTheFinalStepEndsTheChain) {
    // Steps are built but never started or updated, so the table pins just the choice of
    // successor. The first three rows lead from the kitchen back into the ordinary chain at
    // FirstExtendState; the last two are the short chain of level-based scenes.
    const std::pair<std::shared_ptr<BaseState>, const char*> cases[] = {
        {std::make_shared<ShowResourceProcessorState>(t, player), "PickUpFromResourceSupplyState"},
        {std::make_shared<PickUpFromResourceSupplyState>(t, player), "ShowResourceWorkerState"},
        {std::make_shared<ShowResourceWorkerState>(t, player), "FirstExtendState"},
        {std::make_shared<LevelBasedInitState>(t, player), "PortalState"},
        {std::make_shared<PortalState>(t, player), "FinalState"},
    };
    for (const auto& [step, next] : cases) {
        SCOPED_TRACE(step->Name());
        auto built = step->GetNextState();
        // Fatal, because the next line dereferences the built step.
        ASSERT_TRUE(built);
        EXPECT_EQ(built->Name(), next);
    }
    // A null successor is how a step says that the chain ends here.
    EXPECT_EQ(std::make_shared<FinalState>(t, player)->GetNextState(), nullptr);
}

// ---- The kitchen of resource levels ----

class KitchenStepsTest : public TutorialLevelStepsTest {
protected:
    // Builds a kitchen with nearly everything switched off, so that each later active flag can be
    // credited to a step. The resource flag makes the tables step lead to
    // ShowResourceProcessorState instead of FirstExtendState.
    void SetUp() override {
        TutorialLevelStepsTest::SetUp();
        SceneLoader::isResourceBased = true;
        engine::GameObject* supply = Inactive("Supply");
        // Five parts put one on each side of index 3, the part that the step treats the other way
        // round: 0, 1, 2 and 4 go on while 3 goes off.
        for (int i = 0; i < 5; ++i)
            t->resourceSupplyPlatformObjects.emplace_back(
                Inactive("SupplyPart" + std::to_string(i), supply->transform));
        // Shown from the start: the step is what switches it off.
        t->resourceSupplyPlatformObjects[3]->SetActive(true);
        t->resourceTruck = Inactive("Truck");
        t->resourceSupplyPlatformArrow = Inactive("SupplyArrow");
        t->resourceSupplyPlatformTarget = engine::GameObject::Create("SupplyTarget");
        t->resourceSupplyParticles = Inactive("SupplyParticles");
        // The burger and sandwich sides get the same set of objects: two parts, particles and an
        // arrow.
        for (const bool isBurger : {true, false}) {
            auto& parts =
                isBurger ? t->burgerResourceProcessorObjects : t->sandwichResourceProcessorObjects;
            parts.emplace_back(Inactive("DropPad"));
            parts.emplace_back(Inactive("BoxCounter"));
            (isBurger ? t->burgerResourceParticles : t->sandwichResourceParticles) =
                Inactive("Particles");
            (isBurger ? t->burgerResourceArrow : t->sandwichResourceArrow) = Inactive("Arrow");
        }
        // Just the burger side has a drop target, since that is where the direction arrow points
        // once a box has been picked up, even though both processor arrows light up.
        t->burgerResourceTarget = engine::GameObject::Create("BurgerDropTarget");
        t->resourceWorker = Inactive("ResourceWorker");
        t->resourceWorkerArrow = Inactive("WorkerArrow");
        t->resourceWorkerParticles = Inactive("WorkerParticles");
        // Saved progress of the first service lets the machine run through the opening steps in a
        // few frames, so cases can expect a kitchen step within one second.
        FinishFirstService();
    }

    // Everything of the kitchen on, the fourth supply object off.
    void ExpectWholeKitchen() {
        // Checks the lasting result that is the same for a watched, a skipped and a restored
        // kitchen. Arrows and particles are left out because they differ between those ways.
        const auto& supply = t->resourceSupplyPlatformObjects;
        for (std::size_t i = 0; i < supply.size(); ++i)
            EXPECT_EQ(supply[i]->ActiveSelf(), i != 3) << "supply object " << i;
        EXPECT_TRUE(t->resourceTruck->ActiveSelf());
        for (const auto* parts :
             {&t->burgerResourceProcessorObjects, &t->sandwichResourceProcessorObjects})
            for (const auto& part : *parts) EXPECT_TRUE(part->ActiveSelf()) << part->name;
    }

    // Null when the direction arrow has no target, which ExpectLessonArrowsOff relies on.
    engine::Transform* ArrowTarget() const { return t->dirArrowTarget.Get(); }
};

// Records the first moment at which each reveal is seen and compares it with a timetable, instead
// of jumping to fixed times. A late reveal thus fails with its measured time and its name.
TEST_F(KitchenStepsTest, TheShotsFollowTwoSecondsApartAfterFiveSecondsAndRevealTheKitchenInTurn) {
    ASSERT_TRUE(RunUntil("ShowResourceProcessorState", 1.0f)) << Current();
    // Taken as soon as the step is current, so all later times count from its entry. The lambda
    // copies this value and reads the running clock anew at each call.
    const float start = engine::Time::time;
    auto since = [start] { return engine::Time::time - start; };
    const auto& supply = t->resourceSupplyPlatformObjects;
    const auto& burgerParts = t->burgerResourceProcessorObjects;
    const auto& sandwichParts = t->sandwichResourceProcessorObjects;

    struct Moment {
        const char* what;
        std::function<bool()> happened;
        float at;
        // Negative means not seen yet. A reveal that never comes keeps -1 and fails the final
        // comparison, as -1 is 6 away from an expected 5.
        float seen = -1.0f;
    };
    // The timetable is a wait of 5 s, then three shots 2 s apart at 5, 7 and 9, each with its
    // particles 0.4 s later, and the end of the step at 11.
    std::vector<Moment> moments = {
        {"supply", [&] { return supply[0]->ActiveSelf(); }, 5.0f},
        {"supply particles", [&] { return t->resourceSupplyParticles->ActiveSelf(); }, 5.4f},
        {"burger parts", [&] { return burgerParts[0]->ActiveSelf(); }, 7.0f},
        {"burger particles", [&] { return t->burgerResourceParticles->ActiveSelf(); }, 7.4f},
        {"sandwich parts", [&] { return sandwichParts[0]->ActiveSelf(); }, 9.0f},
        {"sandwich particles", [&] { return t->sandwichResourceParticles->ActiveSelf(); }, 9.4f},
        {"done", [&] { return Current() != "ShowResourceProcessorState"; }, 11.0f},
    };
    bool supplyShotSeen = false;
    // Runs two seconds past the expected end, so a step that ends late is still measured. It also
    // shows that the following step stays put while nobody picks up a box.
    while (since() < 13.0f) {
        engine->Step(kFrame);
        // Only the first sighting is stored; without the check on seen, later frames would
        // overwrite it.
        for (Moment& m : moments)
            if (m.seen < 0.0f && m.happened()) m.seen = since();
        // This window lies between the supply reveal at 5 s and the burger reveal at 7 s. The flag
        // limits the checks to its first frame. Since the timetable below demands both times
        // within 0.1 s, a passing run has gone through the window.
        if (supply[0]->ActiveSelf() && !burgerParts[0]->ActiveSelf() && !supplyShotSeen) {
            supplyShotSeen = true;
            EXPECT_TRUE(ShotOn("ResourceSupplyArea"));
            // SetUp switched this part on, so finding it off proves that the step did it.
            EXPECT_FALSE(supply[3]->ActiveSelf());
            EXPECT_TRUE(t->resourceTruck->ActiveSelf());
            EXPECT_TRUE(t->resourceSupplyPlatformArrow->ActiveSelf());
            EXPECT_EQ(ArrowTarget(), t->resourceSupplyPlatformTarget->transform);
            EXPECT_FALSE(sandwichParts[0]->ActiveSelf());
        }
    }
    for (const Moment& m : moments) EXPECT_NEAR(m.seen, m.at, 0.1f) << m.what;
    EXPECT_EQ(Current(), "PickUpFromResourceSupplyState");
    EXPECT_EQ(LoadProgress<ShowResourceProcessor>(ShowResourceProcessorKey),
              ShowResourceProcessor::COMPLETED);
    ExpectWholeKitchen();
}

// Rebuilds the scene inside the body for each way. The framework's own SetUp comes before the loop
// and its TearDown after it, so the leading TearDown and SetUp keep the calls paired.
TEST_F(KitchenStepsTest, ASkipOrAReturningPlayerGetsTheWholeKitchenWithoutAShot) {
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "returning");
        TearDown();
        SetUp();
        if (skip) {
            Tutorial::skipTutorial = true;
        } else {
            SaveProgress(ShowResourceProcessorKey, ShowResourceProcessor::COMPLETED);
            SaveProgress(PickUpFromResourceSupplyKey, PickUpFromResourceSupply::COMPLETED);
            SaveProgress(ShowResourceWorkerKey, ShowResourceWorker::COMPLETED);
            // The rebuild of the saved parts removes the first pad with its lock.
            engine::Destroy(t->burgerExtendPartLock->transform->Parent()->gameObject);
        }
        // Twelve frames are ample when finished steps pass without waiting. The camera is checked
        // after each of them, including the frame that enters FirstExtendState, so even a shot of
        // a single frame would be caught.
        for (int frame = 0; frame < 12 && Current() != "FirstExtendState"; ++frame) {
            engine->Step(kFrame);
            EXPECT_FALSE(CameraTutorial::isTutorialCamActive) << Current();
        }
        EXPECT_EQ(Current(), "FirstExtendState");
        ExpectWholeKitchen();
        EXPECT_TRUE(t->resourceWorker->ActiveSelf());
        // The worker is there, but its arrow belongs to the lesson and stays off when the lesson
        // is not played.
        EXPECT_FALSE(t->resourceWorkerArrow->ActiveSelf());
    }
}

TEST_F(KitchenStepsTest, WithFewerThanFourSupplyObjectsEveryOneIsShown) {
    // With the tutorial disabled no machine runs beside the step, which is called by hand here.
    t->enabled = false;
    // Leaves indexes 0 to 2. The part at index 3 does not exist, so none is switched off and the
    // reveal must not reach past the end.
    t->resourceSupplyPlatformObjects.resize(3);
    auto step = std::make_shared<ShowResourceProcessorState>(t, player);
    step->ActivateResourceSupplyObjects();
    for (const auto& object : t->resourceSupplyPlatformObjects) EXPECT_TRUE(object->ActiveSelf());
    EXPECT_TRUE(t->resourceTruck->ActiveSelf());
}

class PickUpStepTest : public KitchenStepsTest {
protected:
    // Stops inside the pickup step, one frame after its entry. A fatal failure here keeps the test
    // body from running, so cases can take the current step for granted.
    void SetUp() override {
        KitchenStepsTest::SetUp();
        SaveProgress(ShowResourceProcessorKey, ShowResourceProcessor::COMPLETED);
        ASSERT_TRUE(RunUntil("PickUpFromResourceSupplyState", 1.0f)) << Current();
        // The processor step was passed from saved progress and lit nothing. Without this line the
        // later check that the arrow goes off would hold from the start.
        t->resourceSupplyPlatformArrow->SetActive(true);  // as the processor step left it
        Frames(1);
    }

    void ExpectLessonArrowsOff() {
        EXPECT_FALSE(t->resourceSupplyPlatformArrow->ActiveSelf());
        EXPECT_FALSE(t->burgerResourceArrow->ActiveSelf());
        EXPECT_FALSE(t->sandwichResourceArrow->ActiveSelf());
        EXPECT_EQ(ArrowTarget(), nullptr);
    }
};

TEST_F(PickUpStepTest, PointsAtTheSupplyThenAtTheProcessorsAndEndsASecondAfterTheDrop) {
    EXPECT_EQ(ArrowTarget(), t->resourceSupplyPlatformTarget->transform);
    // The static event is raised directly, which stands for the player taking a box without moving
    // anyone in the scene.
    ResourceTaker::onResourceReceived.Invoke(PlatformType::Burger);
    Frames(1);
    EXPECT_FALSE(t->resourceSupplyPlatformArrow->ActiveSelf());
    EXPECT_TRUE(t->burgerResourceArrow->ActiveSelf());
    EXPECT_TRUE(t->sandwichResourceArrow->ActiveSelf());
    EXPECT_EQ(ArrowTarget(), t->burgerResourceTarget->transform);

    ResourceDropper::onResourceDropped.Invoke();
    Frames(1);
    ExpectLessonArrowsOff();
    // Progress is saved with the drop and not with the end of the step, which is still current for
    // about another second.
    EXPECT_EQ(LoadProgress<PickUpFromResourceSupply>(PickUpFromResourceSupplyKey),
              PickUpFromResourceSupply::COMPLETED);
    // Another trip while the step ends brings no arrow back.
    ResourceTaker::onResourceReceived.Invoke(PlatformType::Burger);
    // Together with the next wait this brackets the one-second delay: still the same step after
    // 0.9 s, the next one after 1.1 s.
    Seconds(0.9f);
    EXPECT_EQ(Current(), "PickUpFromResourceSupplyState");
    ExpectLessonArrowsOff();
    Seconds(0.2f);
    EXPECT_EQ(Current(), "ShowResourceWorkerState");
    // The step must take its listeners off the static events when it ends, or they would be called
    // for a step that is gone.
    EXPECT_EQ(ResourceTaker::onResourceReceived.ListenerCount(), 0u);
    EXPECT_EQ(ResourceDropper::onResourceDropped.ListenerCount(), 0u);
}

// The drop alone decides the end, so a box that was already in hand when the step began does not
// leave the lesson stuck.
TEST_F(PickUpStepTest, ADropBeforeAnyPickupEndsTheLesson) {
    ResourceDropper::onResourceDropped.Invoke();
    Frames(1);
    ExpectLessonArrowsOff();
    EXPECT_TRUE(RunUntil("ShowResourceWorkerState", 1.1f));
}

class WorkerStepTest : public KitchenStepsTest {
protected:
    // Leaves the machine before its first frame, unlike the pickup fixture, because the cases must
    // set the box count before the worker step looks at it.
    void SetUp() override {
        KitchenStepsTest::SetUp();
        SaveProgress(ShowResourceProcessorKey, ShowResourceProcessor::COMPLETED);
        SaveProgress(PickUpFromResourceSupplyKey, PickUpFromResourceSupply::COMPLETED);
    }
};

TEST_F(WorkerStepTest, TheWorkerWaitsForTheLifetimePickupsAndTheStepEndsFifteenSecondsLater) {
    PlayerStats::I()->resourceCount = 7;  // carried before the step
    ASSERT_TRUE(RunUntil("ShowResourceWorkerState", 1.0f)) << Current();
    // Twice the fifteen seconds after which the step ends, so that time clearly does not run
    // before the worker is shown.
    Seconds(30.0f);
    EXPECT_FALSE(t->resourceWorker->ActiveSelf());
    EXPECT_EQ(Current(), "ShowResourceWorkerState");

    // Seven boxes were not enough; this pickup is the one that brings the worker.
    PlayerStats::I()->TrackResourcePickup();
    Frames(1);
    // Read after the frame that shows the worker, so the fifteen seconds below count from its
    // appearance.
    const float shown = engine::Time::time;
    EXPECT_TRUE(t->resourceWorker->ActiveSelf());
    EXPECT_TRUE(t->resourceWorkerArrow->ActiveSelf());
    EXPECT_TRUE(ShotOn("ResourceCarrierArea"));
    EXPECT_FALSE(t->resourceWorkerParticles->ActiveSelf());
    // The particles follow the shot with a short delay: off in the first frame, on within 0.45 s.
    Seconds(0.45f);
    EXPECT_TRUE(t->resourceWorkerParticles->ActiveSelf());
    ASSERT_TRUE(RunUntil("FirstExtendState", 15.5f));
    EXPECT_NEAR(engine::Time::time - shown, 15.0f, 0.1f);
    EXPECT_EQ(LoadProgress<ShowResourceWorker>(ShowResourceWorkerKey),
              ShowResourceWorker::COMPLETED);
}

TEST_F(WorkerStepTest, EnoughBoxesCarriedBeforeTheStepShowTheWorkerAtOnce) {
    t->showResourceWorkerResourceThreshold = 3;
    // Exactly the threshold, so reaching it is enough, and boxes carried before the step count
    // towards it.
    PlayerStats::I()->resourceCount = 3;
    ASSERT_TRUE(RunUntil("ShowResourceWorkerState", 1.0f)) << Current();
    Frames(1);
    EXPECT_TRUE(t->resourceWorker->ActiveSelf());
    EXPECT_TRUE(ShotOn("ResourceCarrierArea"));
}

// ---- Land-based levels: the portal and the end ----

class PortalStepTest : public TutorialLevelStepsTest {
protected:
    // This initial state starts the scene at the level-based first step, which leads to
    // PortalState one frame later. Level index 3 gives the save key 3_PortalOnboarding used by the
    // cases.
    void SetUp() override {
        TutorialLevelStepsTest::SetUp();
        t->initialState = InitialState::MultiLevelInitState;
        t->portal = Inactive("Portal");
        t->portalArrow = Inactive("PortalArrow", t->portal->transform);
        // Out of reach unless a case lowers them.
        t->portalUnlockTableCount = 99;
        t->portalUnlockMoney = 99999;
        LevelManager::levelIndex = 3;
    }

    // Seconds from the start until the portal shows (the step's own frames
    // included), or -1 when it does not within `limit`.
    float SecondsToPortal(float limit) {
        const float start = engine::Time::time;
        while (engine::Time::time - start < limit) {
            engine->Step(kFrame);
            // The arrival of FinalState is taken as the sign, not the portal's own flag, so
            // callers check the portal object separately.
            if (Current() == "FinalState") return engine::Time::time - start;
        }
        return -1.0f;
    }
};

TEST_F(PortalStepTest, ThePortalShowsWhenItsTimeTablesOrMoneyComeAndItsLevelIsSaved) {
    struct Case {
        const char* name;
        bool useRemote;
        const char* remote;  // levelOptions document, or none
        int ownTimeout, ownTables, ownMoney;
        int lifetimeMoney;
        float expected;  // seconds, -1: not within 8 s
    };
    // Two frames is the shortest way: one for the first step, one for the portal's first update.
    // Money must exceed its threshold, so 1000 of 1000 fails and 1001 passes, while tables need
    // only reach theirs, 0 of 0. In the row with remote time 0, taking the document's zeros would
    // open the portal at once; the 4 s show that the whole document is set aside.
    const Case cases[] = {
        {"own timeout of 0: the first update", false, nullptr, 0, 99, 99999, 0, 2 * kFrame},
        {"own timeout", false, nullptr, 3, 99, 99999, 0, 3.0f},
        {"remote values taken", true,
         R"({"value": {"portalUnlockTimeout": 2, "portalUnlockTableCount": 99,
                       "portalUnlockMoney": 99999}})",
         6, 99, 99999, 0, 2.0f},
        {"remote values not asked for", false,
         R"({"value": {"portalUnlockTimeout": 2, "portalUnlockTableCount": 99,
                       "portalUnlockMoney": 99999}})",
         6, 99, 99999, 0, 6.0f},
        {"remote time below a second: own values", true,
         R"({"value": {"portalUnlockTimeout": 0, "portalUnlockTableCount": 0,
                       "portalUnlockMoney": 0}})",
         4, 99, 99999, 500, 4.0f},
        {"no remote options: own values", true, nullptr, 3, 99, 99999, 0, 3.0f},
        {"money at the threshold is not enough", false, nullptr, 100, 99, 1000, 1000, -1.0f},
        {"money past the threshold", false, nullptr, 100, 99, 1000, 1001, 2 * kFrame},
        {"tables reached", false, nullptr, 100, 0, 99999, 0, 2 * kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.remote) SetRemote("levelOptions", c.remote);
        t->useRemotePortalValues = c.useRemote;
        t->portalUnlockTimeout = c.ownTimeout;
        t->portalUnlockTableCount = c.ownTables;
        t->portalUnlockMoney = c.ownMoney;
        wallet->lifetimeScore = c.lifetimeMoney;
        // Eight seconds lie above the longest awaited time, 6 s, and far below the 100 s timeouts
        // of the rows that test money or tables.
        const float seen = SecondsToPortal(8.0f);
        if (c.expected < 0.0f) {
            EXPECT_LT(seen, 0.0f);
            EXPECT_FALSE(t->portal->ActiveSelf());
            EXPECT_EQ(LoadProgress<PortalOnboarding>("3_PortalOnboarding"), PortalOnboarding::INIT);
            continue;
        }
        EXPECT_NEAR(seen, c.expected, 0.05f);
        EXPECT_TRUE(t->portal->ActiveSelf());
        EXPECT_TRUE(t->portalArrow->ActiveSelf());
        EXPECT_TRUE(ShotOn("PortalArea"));
        EXPECT_EQ(LoadProgress<PortalOnboarding>("3_PortalOnboarding"),
                  PortalOnboarding::COMPLETED);
        // No frame runs after FinalState is first seen, so the final step has saved its own
        // progress by the time it becomes current.
        EXPECT_EQ(LoadProgress<FinalStepOnboarding>(FinalStepOnboardingKey),
                  FinalStepOnboarding::COMPLETED);
    }
}

TEST_F(PortalStepTest, EachLevelShowsItsPortalOnceAndASkipShowsItWithoutTheArrow) {
    t->portalUnlockTimeout = 2;
    SaveProgress(std::string("3_PortalOnboarding"), PortalOnboarding::COMPLETED);
    // Switched on beforehand so that its going off can be seen.
    t->portalArrow->SetActive(true);
    // Two frames instead of the 2 s timeout: the saved progress of this level ends the step on its
    // first update, yet the portal itself is still shown.
    EXPECT_NEAR(SecondsToPortal(1.0f), 2 * kFrame, 0.01f) << "level 3 has seen its portal";
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive);
    EXPECT_FALSE(t->portalArrow->ActiveSelf());
    EXPECT_TRUE(t->portal->ActiveSelf());

    TearDown();
    SetUp();
    SaveProgress(std::string("3_PortalOnboarding"), PortalOnboarding::COMPLETED);
    // Set after SetUp, which puts the index back to 3. The progress saved for level 3 must not
    // count here, because the index is part of the key.
    LevelManager::levelIndex = 4;
    t->portalUnlockTimeout = 2;
    EXPECT_NEAR(SecondsToPortal(3.0f), 2.0f, 0.05f) << "level 4 runs the step again";
    EXPECT_EQ(PortalState::GetSaveKey(), "4_PortalOnboarding");
    EXPECT_EQ(LoadProgress<PortalOnboarding>("4_PortalOnboarding"), PortalOnboarding::COMPLETED);

    TearDown();
    SetUp();
    Tutorial::skipTutorial = true;
    t->portalUnlockTimeout = 100;
    t->portalArrow->SetActive(true);
    EXPECT_NEAR(SecondsToPortal(1.0f), 2 * kFrame, 0.01f);
    EXPECT_FALSE(t->portalArrow->ActiveSelf());
    EXPECT_TRUE(t->portal->ActiveSelf());
    // A skip shows the portal but leaves the level's progress as it was.
    EXPECT_EQ(LoadProgress<PortalOnboarding>("3_PortalOnboarding"), PortalOnboarding::INIT);
}

TEST_F(PortalStepTest, TheFinalStepStaysForTheRestOfTheRunAndTheDebugSkipIsUsedUp) {
    t->skipToNextState = true;  // used up by the first step, not by the portal
    t->portalUnlockTimeout = 2;
    // One frame leaves the first step and uses up the flag. The portal step then has two more
    // frames in which a flag still set would have pushed it on.
    Frames(3);
    EXPECT_EQ(Current(), "PortalState");
    EXPECT_FALSE(t->skipToNextState);
    ASSERT_TRUE(RunUntil("FinalState", 2.5f));
    // FinalState has no successor, so even a fresh skip request leaves the machine where it is.
    t->skipToNextState = true;
    Seconds(5.0f);
    EXPECT_EQ(Current(), "FinalState");
}

}  // namespace
}  // namespace tutorial_test
