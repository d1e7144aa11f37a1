/*
 * Drives a MapCameraMovement with posted input events and checks where the camera ends up, how far
 * it zooms and whether it glides. The fixture builds one rig over a small ground box, and its
 * helpers post input and step the engine a frame at a time. A table of cases runs inside one test
 * on that same rig, so the loop puts back position, zoom, glide and speed before a case and lifts
 * pointer and fingers after it. Expected distances are worked out from the size of a pixel on the
 * ground.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/CoreFixture.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "presentation/camera/MapCameraMovement.h"
#include "presentation/tutorial/Tutorial.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr engine::Vector2 kCentre{540.0f, 960.0f};

// The map camera 90 units over a small ground box, looking straight down, free
// within 40 units of the origin either way.
class MapCameraMovementTest : public core_test::CoreTest {
public:
    void SetUp() override {
        CoreTest::SetUp();
        // The flag is static and outlives a test, so SetUp and TearDown both clear it; left true,
        // it would hold the map still in a later test.
        Tutorial::shouldMapScrollPaused = false;
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        // The box is 1 thick and centred at -0.5, so its top lies at height 0. From 90 units up
        // the view covers about 17.9 by 31.7 units, far more than the 10 by 10 box, so a screen
        // corner looks past it, as the sky case needs.
        ground->AddComponent<engine::BoxCollider>()->size = {10.0f, 1.0f, 10.0f};
        ground->transform->SetPosition({0.0f, -0.5f, 0.0f});
        rig = engine::GameObject::Create("MapCamera");
        rig->transform->SetPosition({0.0f, 90.0f, 0.0f});
        rig->transform->SetEulerAngles({90.0f, 0.0f, 0.0f});
        camera = rig->AddComponent<engine::Camera>();
        camera->fieldOfView = 20.0f;
        mover = rig->AddComponent<MapCameraMovement>();
        mover->mapCamera = camera;
        mover->mapMinX = mover->mapMinZ = -40.0f;
        mover->mapMaxX = mover->mapMaxZ = 40.0f;
        mover->mapSlideSpeed = 0.2f;
        engine->Step(kFrame);
    }
    void TearDown() override {
        Tutorial::shouldMapScrollPaused = false;
        CoreTest::TearDown();
    }

    // World units one pixel covers on the ground.
    float UnitsPerPixel() const {
        // Half the visible height at distance 90, from half the field of view: 90 * tan(10
        // degrees) = 15.87, so one pixel covers 31.74 / 1920 = 0.0165 units. The 90 is the rig's
        // starting height, and the result holds for that height only.
        const float half = 90.0f * std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        return 2.0f * half / 1920.0f;
    }

    void Press(engine::Vector2 at) {
        engine::Input::Post(engine::InputEvent::Mouse(0, true, at));
        engine->Step(kFrame);
    }
    // Drags the pointer by `pixels` a frame for `frames` frames.
    engine::Vector2 Drag(engine::Vector2 from, engine::Vector2 pixels, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The first event is already one step away from the start, so 10 frames of 10 pixels
            // cover the full 100.
            from = from + pixels;
            engine::Input::Post(engine::InputEvent::MouseMove(from));
            engine->Step(kFrame);
        }
        return from;
    }
    void Release(engine::Vector2 at) {
        engine::Input::Post(engine::InputEvent::Mouse(0, false, at));
        engine->Step(kFrame);
    }
    // A frame while the game stands still.
    void ZeroFrame() { engine->Step(0.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Step(kFrame);
    }
    // The pointer moves first because the zoom aims at the point under it. A step that would end
    // outside 32 to 166 is dropped whole, not shortened: 40 - 15 = 25 leaves the rig at 40, and
    // 160 + 15 = 175 leaves it at 160.
    void Wheel(engine::Vector2 at, float delta) {
        engine::Input::Post(engine::InputEvent::MouseMove(at));
        engine::Input::Post(engine::InputEvent::Scroll({0.0f, delta}));
        engine->Step(kFrame);
    }
    engine::Vector3 At() const { return rig->transform->Position(); }

    engine::GameObject* rig = nullptr;
    engine::Camera* camera = nullptr;
    MapCameraMovement* mover = nullptr;
};

// arrange runs before the pointer is pressed, act starts with it held at kCentre, and check comes
// before the loop's own release. std::function is needed because some checks capture the pixel
// size.
struct MapCase {
    const char* name;
    std::function<void(MapCameraMovementTest&)> arrange;
    std::function<void(MapCameraMovementTest&)> act;
    std::function<void(MapCameraMovementTest&)> check;
};

TEST_F(MapCameraMovementTest, DragsGlidesZoomsAndHoldsAsTheMapAsks) {
    const float upp = UnitsPerPixel();
    const MapCase cases[] = {
        {"a drag moves the ground with the pointer",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) { f.Drag(kCentre, {10.0f, 0.0f}, 10); },
         [upp](MapCameraMovementTest& f) {
             // Pointer right: the rig goes left by what the pointer covered on the ground.
             EXPECT_NEAR(f.At().x, -100.0f * upp, 0.02f);
             EXPECT_NEAR(f.At().z, 0.0f, 1e-3f);
             EXPECT_NEAR(f.At().y, 90.0f, 1e-3f);
         }},
        {"a slow release does not glide",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) {
             const engine::Vector2 end = f.Drag(kCentre, {10.0f, 0.0f}, 10);
             f.Drag(end, {0.0f, 0.0f}, 1);  // still for a frame: 0 units a second
             f.Release(end);
             f.Frames(30);
         },
         [upp](MapCameraMovementTest& f) {
             // The release judges the speed left by the frame before it. The still frame brought
             // that to 0, so only the 100 dragged pixels count.
             EXPECT_FALSE(f.mover->isSliding);
             EXPECT_NEAR(f.At().x, -100.0f * upp, 0.02f);
         }},
        {"a long drag glides at full strength for several frames",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) {
             // 600 pixels, about 10 units, released while moving.
             const engine::Vector2 end = f.Drag(kCentre, {0.0f, 30.0f}, 20);
             f.Release(end);
         },
         [](MapCameraMovementTest& f) {
             ASSERT_TRUE(f.mover->isSliding);
             // The length is signed: the pointer went up, so the rig heads toward negative z. The
             // whole drag is 600 * 0.0165 = 9.9 units, well past the 5 required here.
             const float length = f.mover->slidingPosition.z;
             EXPECT_LT(length, -5.0f);
             for (int i = 0; i < 5; ++i) {
                 const float before = f.At().z;
                 f.Frames(1);
                 // The glide keeps its full step while slideTime is above MaxSlideTime. That step
                 // is length * 0.2 / 60 * 5, or length / 60: about -0.165 units a frame for a
                 // length of -9.9. The 0.2 is mapSlideSpeed from SetUp, and the two must change
                 // together.
                 EXPECT_GT(f.mover->slideTime, MapCameraMovement::MaxSlideTime);
                 EXPECT_NEAR(f.At().z - before, length * 0.2f * kFrame * 5.0f, 1e-3f);
             }
         }},
        {"a drag pinned at a bound stays there and its glide does not move",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) {
             // Into the right bound with its last move: the rig stops at +40.
             const engine::Vector2 end = f.Drag(kCentre, {-500.0f, 0.0f}, 5);
             // Four moves of 500 pixels reach 33.1 units and the fifth would reach 41.3, so the
             // rig is still moving fast when it meets the bound.
             f.Release(end);
             f.Frames(20);
         },
         [](MapCameraMovementTest& f) {
             EXPECT_FLOAT_EQ(f.At().x, 40.0f);
             // The glide is still running after 20 frames; the bound alone keeps the rig in place.
             EXPECT_TRUE(f.mover->isSliding);
         }},
        {"the wheel up moves 15 units toward the point under the pointer",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) { f.Wheel(kCentre, 1.0f); },
         [](MapCameraMovementTest& f) { EXPECT_NEAR(f.At().y, 75.0f, 1e-3f); }},
        {"the wheel down moves 15 units away",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) { f.Wheel(kCentre, -1.0f); },
         [](MapCameraMovementTest& f) { EXPECT_NEAR(f.At().y, 105.0f, 1e-3f); }},
        {"the wheel over empty sky does nothing",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) { f.Wheel({1079.0f, 1919.0f}, 1.0f); },
         [](MapCameraMovementTest& f) { EXPECT_FLOAT_EQ(f.At().y, 90.0f); }},
        {"the wheel does not go below 32",
         [](MapCameraMovementTest& f) { f.rig->transform->SetPosition({0.0f, 40.0f, 0.0f}); },
         [](MapCameraMovementTest& f) { f.Wheel(kCentre, 1.0f); },
         [](MapCameraMovementTest& f) { EXPECT_FLOAT_EQ(f.At().y, 40.0f); }},
        {"the wheel does not go above 166",
         [](MapCameraMovementTest& f) { f.rig->transform->SetPosition({0.0f, 160.0f, 0.0f}); },
         [](MapCameraMovementTest& f) { f.Wheel(kCentre, -1.0f); },
         [](MapCameraMovementTest& f) { EXPECT_FLOAT_EQ(f.At().y, 160.0f); }},
        {"two fingers apart zoom in, clamped at 10",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) {
             engine::Input::Post(engine::InputEvent::TouchDown(1, {440.0f, 960.0f}));
             engine::Input::Post(engine::InputEvent::TouchDown(2, {640.0f, 960.0f}));
             f.Frames(1);
             engine::Input::Post(engine::InputEvent::TouchMove(1, {420.0f, 960.0f}));
             engine::Input::Post(engine::InputEvent::TouchMove(2, {660.0f, 960.0f}));
             f.Frames(1);
             EXPECT_NEAR(f.camera->fieldOfView, 16.0f, 1e-3f);  // 20 + 0.1 * (200 - 240)
             // The gap grows from 240 to 1080 pixels, which would give 16 + 0.1 * (240 - 1080) =
             // -68, so the result has to stop at the lower limit.
             engine::Input::Post(engine::InputEvent::TouchMove(1, {0.0f, 960.0f}));
             engine::Input::Post(engine::InputEvent::TouchMove(2, {1080.0f, 960.0f}));
             f.Frames(1);
         },
         [](MapCameraMovementTest& f) {
             EXPECT_FLOAT_EQ(f.camera->fieldOfView, MapCameraMovement::MinFieldOfView);
             EXPECT_FLOAT_EQ(f.At().x, 0.0f);  // two fingers never drag
         }},
        {"while the tutorial holds the map nothing moves it",
         [](MapCameraMovementTest&) { Tutorial::shouldMapScrollPaused = true; },
         [](MapCameraMovementTest& f) {
             const engine::Vector2 end = f.Drag(kCentre, {30.0f, 0.0f}, 10);
             f.Release(end);
             f.Wheel(kCentre, 1.0f);
             engine::Input::Post(engine::InputEvent::TouchDown(1, {440.0f, 960.0f}));
             engine::Input::Post(engine::InputEvent::TouchDown(2, {640.0f, 960.0f}));
             f.Frames(1);
             engine::Input::Post(engine::InputEvent::TouchMove(1, {0.0f, 960.0f}));
             f.Frames(1);
         },
         [](MapCameraMovementTest& f) {
             EXPECT_EQ(f.At(), (engine::Vector3{0.0f, 90.0f, 0.0f}));
             EXPECT_FLOAT_EQ(f.camera->fieldOfView, 20.0f);
             EXPECT_FALSE(f.mover->isSliding);
         }},
        {"a frame of no length keeps the speed it had",
         [](MapCameraMovementTest&) {},
         [](MapCameraMovementTest& f) {
             const engine::Vector2 end = f.Drag(kCentre, {0.0f, 30.0f}, 5);
             const float speed = f.mover->velocity;
             ASSERT_GT(speed, MapCameraMovement::GlideThreshold);
             engine::Input::Post(engine::InputEvent::MouseMove(end));
             // No distance over no time would be 0 / 0, a NaN. A NaN speed is never greater than
             // the threshold, so the release that follows would not start a glide.
             f.ZeroFrame();
             EXPECT_FLOAT_EQ(f.mover->velocity, speed);
             f.Release(end);
         },
         [](MapCameraMovementTest& f) {
             EXPECT_TRUE(std::isfinite(f.mover->velocity));
             EXPECT_TRUE(f.mover->isSliding);
         }},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one rig, so whatever an earlier one left is cleared first. arrange comes
        // after this reset, so it can override the starting state.
        Tutorial::shouldMapScrollPaused = false;
        rig->transform->SetPosition({0.0f, 90.0f, 0.0f});
        camera->fieldOfView = 20.0f;
        mover->isSliding = mover->isMovingCamera = false;
        mover->velocity = 0.0f;
        mover->previousPosition = rig->transform->Position();
        c.arrange(*this);
        Press(kCentre);
        c.act(*this);
        c.check(*this);
        // Some acts have released already and not every act uses fingers. The events are sent
        // regardless, so no case begins with a pointer still down.
        Release(kCentre);
        for (int finger : {1, 2}) engine::Input::Post(engine::InputEvent::TouchUp(finger, {}));
        Frames(2);
    }
}

}  // namespace
