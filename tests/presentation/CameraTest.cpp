/*
 * Checks two camera components by stepping the engine in fixed frames: one eases the follow
 * camera's offset when the player meets or leaves a pad, the other hands the view to shot,
 * decoration and waiter cameras. Tests reach them through static events, direct calls and a static
 * flag, then compare the follow offset, the active objects or the main camera. Those statics
 * outlive a single test, so the fixture clears them before and after.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CoreFixture.h"
#include "growth/Reception.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "presentation/camera/CameraOffsetChange.h"
#include "presentation/camera/CameraTutorial.h"

namespace {

// A fixed step makes the number of frames in a given time the same on every machine.
constexpr float kFrame = 1.0f / 60.0f;

class CameraTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        // The base set-up comes first; objects and cameras are created after it.
        CoreTest::SetUp();
        ResetEvents();
        follow = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        ResetEvents();
        CoreTest::TearDown();
    }
    // A listener left behind would still refer to a component of an earlier test, and a flag left
    // set would fail the next test's first check.
    static void ResetEvents() {
        CameraTutorial::isTutorialCamActive = false;
        CameraOffsetChange::onCollideWithWall.Clear();
        CameraOffsetChange::onCameraOffsetToNormal.Clear();
        Reception::onWaiterPanelOpenForCamera.Clear();
        Reception::onWaiterPanelCloseForCamera.Clear();
    }

    // An inactive camera above the follow camera, as the scenes build them.
    engine::GameObject* ShotCamera(const std::string& name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        // High enough to win over the follow camera: activating the object is all it takes to
        // become the main camera.
        object->AddComponent<engine::Camera>()->priority = 15;
        // Switched off from the start, so building a shot camera does not take the view.
        object->SetActive(false);
        return object;
    }

    engine::Camera* follow = nullptr;
};

// ---- Follow-camera offsets ----

using CameraOffsetChangeTest = CameraTest;

// One run of the offset easing: where the camera starts, which pad is met and where it must end.
struct OffsetCase {
    const char* name;
    engine::Vector3 start;
    // A side pad stands at padX; the player is at x = 4.
    bool vertical;
    float padX;
    // Raises the leave event in the same frame as the pad event, so the second tween has to
    // replace the first.
    bool leaveAtOnce;
    engine::Vector3 expected;
};

TEST_F(CameraOffsetChangeTest, EasesFromTheCurrentOffsetToThePadsOffsetInOneSecond) {
    const engine::Vector3 normal = CameraOffsetChange::NormalOffset;
    const engine::Vector3 aside{3.0f, 12.0f, -10.0f};
    // With the player at 4, a pad at 1 gives x = -2.5 and one at 7 gives 2.5; a pad exactly level
    // goes with the left. The leaving cases start aside because starting at normal would make
    // start and goal equal and defeat the half-way checks.
    const OffsetCase cases[] = {
        {"Vertical", normal, true, 0.0f, false, {0.0f, 18.0f, -14.0f}},
        {"SidePadLeft", aside, false, 1.0f, false, {-2.5f, 12.0f, -10.0f}},
        {"SidePadLevel", aside, false, 4.0f, false, {-2.5f, 12.0f, -10.0f}},
        {"SidePadRight", aside, false, 7.0f, false, {2.5f, 12.0f, -10.0f}},
        {"VerticalThenLeavingAtOnce", aside, true, 0.0f, true, normal},
        {"SideThenLeavingAtOnce", aside, false, 7.0f, true, normal},
    };
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->transform->SetPosition({4.0f, 0.0f, 0.0f});
    engine::GameObject* pad = engine::GameObject::Create("Pad");
    auto* offsets = engine::GameObject::Create("Managers")->AddComponent<CameraOffsetChange>();
    offsets->player = player->transform;
    offsets->cam = follow;
    // Gives the component a frame to start up before the first event is raised.
    engine->Step(kFrame);

    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        follow->followOffset = c.start;
        pad->transform->SetPosition({c.padX, 0.0f, 3.0f});
        // A vertical pad sends no transform, since its goal does not depend on which side it
        // stands.
        CameraOffsetChange::onCollideWithWall.Invoke(c.vertical ? nullptr : pad->transform,
                                                     c.vertical);
        if (c.leaveAtOnce) CameraOffsetChange::onCameraOffsetToNormal.Invoke();
        // Half of the one-second ease: the offset must have left its start without having arrived.
        engine->StepSeconds(0.5f, kFrame);
        // Under way from where the camera was, not from a fixed start.
        EXPECT_NE(follow->followOffset, c.start);
        EXPECT_NE(follow->followOffset, c.expected);
        // 1.1 seconds in all, just past the end, so the goal is reached exactly and can be
        // compared for equality.
        engine->StepSeconds(0.6f, kFrame);
        EXPECT_EQ(follow->followOffset, c.expected);
        // Longer than a whole ease, so a replaced pad tween that was still running would pull the
        // offset away again.
        engine->StepSeconds(1.0f, kFrame);
        EXPECT_EQ(follow->followOffset, c.expected) << "the killed tween stays killed";
    }

    // Back to normal from anywhere; a side pad with no node changes nothing.
    follow->followOffset = aside;
    CameraOffsetChange::onCameraOffsetToNormal.Invoke();
    engine->StepSeconds(1.1f, kFrame);
    EXPECT_EQ(follow->followOffset, normal);
    // A side pad needs its position to choose a side; without one the event is ignored and the
    // offset stays where it was.
    CameraOffsetChange::onCollideWithWall.Invoke(nullptr, false);
    engine->StepSeconds(1.1f, kFrame);
    EXPECT_EQ(follow->followOffset, normal);
}

TEST_F(CameraOffsetChangeTest, StopsListeningWhenDestroyed) {
    auto* offsets = engine::GameObject::Create("Managers")->AddComponent<CameraOffsetChange>();
    offsets->cam = follow;
    engine->Step(kFrame);
    engine::Destroy(offsets->gameObject);
    // Destruction takes effect with the frame, so step once before counting. The fixture emptied
    // both events beforehand, so any listener left would be this component's.
    engine->Step(kFrame);
    EXPECT_EQ(CameraOffsetChange::onCollideWithWall.ListenerCount(), 0u);
    EXPECT_EQ(CameraOffsetChange::onCameraOffsetToNormal.ListenerCount(), 0u);
}

// ---- Shots, decoration cameras and the waiter close-up ----

class CameraTutorialTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        shots = engine::GameObject::Create("Managers")->AddComponent<CameraTutorial>();
        first = ShotCamera("FirstTableCamera");
        sushi = ShotCamera("SushiArea");
        // Both shots last 2 seconds; the step lengths in the tests below are chosen around that.
        shots->tutorialTargets = {{"FirstTableCamera", first, 2.0f}, {"SushiArea", sushi, 2.0f}};
        engine->Step(kFrame);
    }

    CameraTutorial* shots = nullptr;
    engine::GameObject* first = nullptr;
    engine::GameObject* sushi = nullptr;
};

TEST_F(CameraTutorialTest, AShotTakesTheViewForItsWaitTime) {
    shots->SetCameraTarget("FirstTableCamera");
    EXPECT_TRUE(CameraTutorial::isTutorialCamActive);
    // Checked without stepping: the view changes within the call itself.
    EXPECT_EQ(engine::Camera::main(), first->GetComponent<engine::Camera>());
    EXPECT_FALSE(sushi->ActiveSelf());
    // Stops at 1.9 seconds, just short of the 2-second wait; the next step reaches 2.1, where the
    // view must be back with the follow camera.
    engine->StepSeconds(1.9f, kFrame);
    EXPECT_TRUE(CameraTutorial::isTutorialCamActive);
    engine->StepSeconds(0.2f, kFrame);
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(engine::Camera::main(), follow);
}

TEST_F(CameraTutorialTest, AnUnknownNameLeavesTheFlagAsItWas) {
    // Tried with both values, so the call can neither set the flag nor clear it. The 2.5 seconds
    // outlast a shot, which would reveal a delayed reset.
    for (bool flag : {false, true}) {
        CameraTutorial::isTutorialCamActive = flag;
        shots->SetCameraTarget("NoSuchArea");
        engine->StepSeconds(2.5f, kFrame);
        EXPECT_EQ(CameraTutorial::isTutorialCamActive, flag);
        EXPECT_EQ(engine::Camera::main(), follow);
    }
}

TEST_F(CameraTutorialTest, OverlappingShotsAreNotQueuedAndTheFirstToEndClearsTheFlag) {
    shots->SetCameraTarget("FirstTableCamera");
    engine->StepSeconds(1.0f, kFrame);
    shots->SetCameraTarget("SushiArea");
    // Both shot cameras are active with equal priority here, and the one activated later has the
    // view.
    EXPECT_EQ(engine::Camera::main(), sushi->GetComponent<engine::Camera>());
    // At 2.1 seconds the first shot, started at 0, is over, while the second, started at 1, runs
    // until 3. The shared flag is already false although a shot is still on screen.
    engine->StepSeconds(1.1f, kFrame);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(sushi->ActiveSelf());
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive);
    engine->StepSeconds(1.0f, kFrame);
    EXPECT_FALSE(sushi->ActiveSelf());
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive);
}

TEST_F(CameraTutorialTest, DecorationCamerasSwitchByName) {
    engine::GameObject* wall = ShotCamera("BurgerWallDecoration");
    engine::GameObject* floor = ShotCamera("BurgerFloorDecoration");
    // The last entry has no camera, so switching has to step over it.
    shots->targets = {
        {"BurgerWallDecoration", wall}, {"BurgerFloorDecoration", floor}, {"Empty", {}}};

    shots->SetDecorationCameraTarget("BurgerFloorDecoration");
    EXPECT_FALSE(wall->ActiveSelf());
    EXPECT_TRUE(floor->ActiveSelf());
    shots->SetDecorationCameraTarget("BurgerWallDecoration");
    EXPECT_TRUE(wall->ActiveSelf());
    EXPECT_FALSE(floor->ActiveSelf());
    // A name that is not in the list still switches the others off, leaving no decoration camera
    // active.
    shots->SetDecorationCameraTarget("SushiFlowerDecoration");
    EXPECT_FALSE(wall->ActiveSelf());
    EXPECT_FALSE(floor->ActiveSelf());

    shots->SetDecorationCameraTarget("BurgerWallDecoration");
    shots->DisableAllCameras();
    EXPECT_FALSE(wall->ActiveSelf());
    EXPECT_FALSE(CameraTutorial::isTutorialCamActive) << "decoration cameras hold nobody";
}

TEST_F(CameraTutorialTest, TheWaiterPanelZoomsInAndOutAlsoAfterBeingEnabledAgain) {
    engine::GameObject* waiter = ShotCamera("WaiterCamera");
    shots->waiterCam = waiter;
    Reception::onWaiterPanelOpenForCamera.Invoke();
    EXPECT_TRUE(waiter->ActiveSelf());
    Reception::onWaiterPanelCloseForCamera.Invoke();
    EXPECT_FALSE(waiter->ActiveSelf());

    // Disabling stops the component from listening, so the open event passes without effect.
    shots->SetEnabled(false);
    Reception::onWaiterPanelOpenForCamera.Invoke();
    EXPECT_FALSE(waiter->ActiveSelf());
    // Enabling must subscribe to both events again; the open and close that follow test each of
    // them.
    shots->SetEnabled(true);
    Reception::onWaiterPanelOpenForCamera.Invoke();
    EXPECT_TRUE(waiter->ActiveSelf());
    Reception::onWaiterPanelCloseForCamera.Invoke();
    EXPECT_FALSE(waiter->ActiveSelf());
}

}  // namespace
