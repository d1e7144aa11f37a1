/*
 * Runs a rival character frame by frame and checks its mission list and its name label. Missions
 * are added to orderedMissions while the character is inactive; activating it starts them, and
 * allMissions then shrinks as each one completes, or is refilled when the list loops. The tests
 * watch that list together with the agent's destination and the walk flag to tell legs and waits
 * apart. The label tests put a camera over the character and compare directions after a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RivalFixture.h"
#include "growth/rival/AIPlayer.h"
#include "growth/rival/PatrolMission.h"
#include "growth/rival/WaitingMission.h"
#include "platform/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace {

// A rival character on a floor of its own with points a few units apart.
class AIBaseTest : public rival_test::RivalTest {
protected:
    void SetUp() override {
        RivalTest::SetUp();
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        floor->AddComponent<engine::WalkableArea>()->size = {40.0f, 0.0f, 40.0f};
        character = engine::GameObject::Create("Character");
        // Kept inactive while a test adds missions and settings, so that the character doesn't
        // start with an incomplete list.
        character->SetActive(false);
        agent = character->AddComponent<engine::NavMeshAgent>();
        agent->speed = 20.0f;
        agent->acceleration = 0.0f;
        ai = character->AddComponent<AIPlayer>();
        ai->navmesh = agent;
        ai->anim = character->AddComponent<engine::Animator>();
    }

    // Points lie 3 units apart along x, so no two share a destination and a new leg always shows
    // as a changed one. Call order of Patrol and Wait is the order in which the missions run.
    PatrolMission* Patrol(int pointCount, int countMin, int countMax) {
        auto* patrol = character->AddComponent<PatrolMission>();
        for (int i = 0; i < pointCount; ++i) {
            engine::GameObject* point = engine::GameObject::Create("Point" + std::to_string(i));
            point->transform->SetPosition({3.0f * static_cast<float>(i), 0.0f, 2.0f});
            patrol->allPoints.emplace_back(point->transform);
        }
        patrol->pointCountMin = countMin;
        patrol->pointCountMax = countMax;
        ai->orderedMissions.emplace_back(patrol);
        return patrol;
    }

    WaitingMission* Wait(float min, float max) {
        auto* wait = character->AddComponent<WaitingMission>();
        wait->minWaitingTime = min;
        wait->maxWaitingTime = max;
        ai->orderedMissions.emplace_back(wait);
        return wait;
    }

    // A name label on the character and a camera looking down on it; the
    // camera's object.
    engine::GameObject* LabelUnderCamera(std::shared_ptr<RivalPlatformSettings> settings) {
        // Settings and label are in place before the tests activate the character. The settings
        // are shared, so the caller's pointer and the character refer to one object.
        ai->rivalsettings = std::move(settings);
        ai->displayName =
            engine::GameObject::Create("Label", character->transform)->AddComponent<engine::Text>();
        engine::GameObject* cameraObject = engine::GameObject::Create("Camera");
        cameraObject->transform->SetPosition({0, 30, -20});
        cameraObject->transform->SetEulerAngles({50, 10, 0});
        cameraObject->AddComponent<engine::Camera>();
        return cameraObject;
    }

    bool Walking() const { return ai->anim->GetBool(AnimaitonHashes::walk); }
    void Frame() { engine->Step(1 / 60.f); }

    engine::GameObject* character = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    AIPlayer* ai = nullptr;
};

// Counts a leg whenever the destination changes while the character walks. A point picked twice in
// a row would leave the destination as it was, and the total would fall short of 30.
TEST_F(AIBaseTest, APatrolNeverPicksOnePointTwiceInARow) {
    Patrol(3, 30, 30);
    character->SetActive(true);
    Frame();
    int legs = 0;
    // Lies far from every point, so that the first leg counts as a change too.
    engine::Vector3 heading{-100, -100, -100};
    // The limit is 60 simulated seconds. At 20 units a second a leg of 3 or 6 units takes about
    // 0.15 to 0.3 seconds, so thirty legs fit easily; the loop normally ends when the mission list
    // empties.
    for (int frame = 0; frame < 60 * 60 && !ai->allMissions.empty(); ++frame) {
        Frame();
        if (agent->Destination() != heading && Walking()) {
            heading = agent->Destination();
            ++legs;
        }
    }
    // Every point visited was a new destination: 30 legs, each one changed it.
    EXPECT_EQ(legs, 30);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FALSE(Walking());
}

// An empty patrol still takes its turn: one frame to start and one to complete. The wait behind it
// is long enough that it can't finish within the test.
TEST_F(AIBaseTest, APatrolOfNoPointsCompletesTheFrameAfterItStartsWithTheAgentStopped) {
    Patrol(3, 0, 0);
    Wait(10, 10);
    character->SetActive(true);
    Frame();  // started
    ASSERT_EQ(ai->currentmission, ai->allMissions.front());
    ASSERT_EQ(ai->allMissions.size(), 2u);
    Frame();  // complete: the wait is next
    EXPECT_EQ(ai->allMissions.size(), 1u);
    EXPECT_TRUE(agent->isStopped);
    EXPECT_FALSE(Walking());
}

// Four points are asked for but only one exists, and a point may not follow itself. The patrol
// must end early instead of searching for another.
TEST_F(AIBaseTest, APatrolWithNoPointLeftToChooseEndsWhereItStands) {
    Patrol(1, 4, 4);
    character->SetActive(true);
    engine->StepSeconds(2.0f);
    EXPECT_TRUE(ai->allMissions.empty());
    EXPECT_TRUE(agent->isStopped);
}

TEST_F(AIBaseTest, CountsAndTimesGivenInTheWrongOrderAreReadTheRightWayRound) {
    Patrol(2, 3, 1);   // one or two points
    Wait(2.0f, 1.0f);  // one to two seconds
    character->SetActive(true);
    Frame();
    int legs = 0;
    engine::Vector3 heading{-100, -100, -100};
    double waitStart = -1.0;
    double waited = -1.0;
    for (int frame = 0; frame < 60 * 10 && waited < 0.0; ++frame) {
        Frame();
        // Legs count only while both missions remain, so nothing seen during the wait is mistaken
        // for one.
        if (ai->allMissions.size() == 2 && agent->Destination() != heading && Walking()) {
            heading = agent->Destination();
            ++legs;
        }
        // The wait is timed from the first frame in which it is the only mission left, to the
        // first in which none is.
        if (ai->allMissions.size() == 1 && waitStart < 0.0) waitStart = engine::Time::time;
        if (ai->allMissions.empty() && waitStart >= 0.0) waited = engine::Time::time - waitStart;
    }
    EXPECT_GE(legs, 1);
    // Bounds of 3 and 1 give one or two legs; the larger bound itself is not reached.
    EXPECT_LE(legs, 2);
    // The slack of 0.05 seconds is three frames, since both ends are only seen at frame steps.
    EXPECT_GE(waited, 1.0 - 0.05);
    EXPECT_LE(waited, 2.0 + 0.05);
}

TEST_F(AIBaseTest, ALoopingListRunsPatrolWaitAgainAndAgainWithNewRecordsEachPass) {
    Patrol(2, 1, 1);
    Wait(0.5f, 1.0f);
    ai->isLooped = true;  // and no name label: the missions run all the same
    character->SetActive(true);
    Frame();
    // Holding the record keeps it alive, so a later one can't be given the same address and the
    // pointer comparisons below stay meaningful.
    const std::shared_ptr<AIBase::MissionData> firstPatrol = ai->currentmission;
    std::string phases;
    std::vector<std::shared_ptr<AIBase::MissionData>> patrols;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Frame();
        // A character that isn't walking counts as waiting; repeated letters are dropped, so
        // phases holds only the changes.
        const char phase = Walking() ? 'P' : 'W';
        if (phases.empty() || phases.back() != phase) phases += phase;
        if (ai->currentmission && ai->currentmission != firstPatrol && Walking() &&
            (patrols.empty() || patrols.back() != ai->currentmission))
            patrols.push_back(ai->currentmission);
    }
    // A pass takes little more than a second at most, so 8 seconds leave room for the two and a
    // half passes checked here. The length is asserted before substr compares the start.
    ASSERT_GE(phases.size(), 5u);
    EXPECT_EQ(phases.substr(0, 5), "PWPWP");
    EXPECT_GE(patrols.size(), 2u);  // each pass made its own patrol record
}

TEST_F(AIBaseTest, ACharacterWithoutMissionsIdlesAndItsLabelShowsTheRivalFacingTheCameraWay) {
    auto settings = std::make_shared<RivalPlatformSettings>(Settings(0, {}));
    settings->displayName = " ";
    engine::GameObject* cameraObject = LabelUnderCamera(settings);
    character->SetActive(true);
    engine->StepSeconds(0.5f);
    EXPECT_EQ(ai->currentmission, nullptr);
    EXPECT_EQ(ai->displayName->text, "tacos");  // a blank display name shows the key
    const engine::Vector3 facing = ai->displayName->transform->Forward();
    const engine::Vector3 cameraWay = cameraObject->transform->Forward();
    // 0.999 allows about 2.6 degrees, because the label faces a point far ahead of the camera, not
    // exactly along its direction.
    EXPECT_GT(engine::Vector3::Dot(facing, cameraWay), 0.999f);
}

TEST_F(AIBaseTest, TheLabelFacesTheCameraWayAgainAfterEitherMoves) {
    engine::GameObject* cameraObject =
        LabelUnderCamera(std::make_shared<RivalPlatformSettings>(Settings(0, {})));
    character->SetActive(true);
    Frame();
    engine::Transform* label = ai->displayName->transform;
    struct Case {
        const char* name;
        std::function<void()> disturb;
    };
    // The changes add up, since nothing is undone between cases; each one only has to be answered
    // within a single frame.
    const Case cases[] = {
        {"Nothing", [] {}},
        {"CameraTurned",
         [&] {
             cameraObject->transform->SetEulerAngles({30, -60, 0});
         }},
        {"CameraMoved",
         [&] {
             cameraObject->transform->SetPosition({500, 30, -20});
         }},
        {"LabelTurnedByOthers",
         [&] {
             label->SetEulerAngles({0, 180, 0});
         }},
        {"CharacterTurned",
         [&] {
             character->transform->SetEulerAngles({0, 90, 0});
         }},
        {"AnotherCameraOnTop",
         [&] {
             engine::GameObject* top = engine::GameObject::Create("TopCamera");
             top->transform->SetEulerAngles({90, 0, 0});
             top->AddComponent<engine::Camera>()->priority = 20;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.disturb();
        Frame();
        // Asked for after the frame, so the last case measures against whichever camera is the
        // main one by then.
        const engine::Transform* camera = engine::Camera::main()->transform;
        // The target is a point LabelLookDistance ahead of the camera. With the camera moved to x
        // = 500, the way to that point differs from the camera's own direction, so the label's
        // position has to enter the sum.
        const engine::Vector3 toward =
            camera->Position() + camera->Forward() * AIBase::LabelLookDistance - label->Position();
        EXPECT_GT(engine::Vector3::Dot(label->Forward(), toward.Normalized()), 0.9999f);
    }
}

}  // namespace
