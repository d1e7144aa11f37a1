/*
 * Steps decorative scene components frame by frame at a fixed sixtieth of a second and compares
 * their poses with values worked out for given moments. The tests build their objects by hand,
 * fill in the component's fields and only then step the engine, so the first frame already sees
 * the full set-up. Motion is judged within tolerances tied to how far something moves in a frame
 * or two, because a turning point can fall between two frames. The car test needs no time at all
 * and calls its component directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../core/CoreFixture.h"
#include "growth/scenery/BaloonMovement.h"
#include "growth/scenery/BasketballPlayer.h"
#include "growth/scenery/CarManager.h"
#include "growth/scenery/DancingArea.h"
#include "growth/scenery/Earth.h"
#include "growth/scenery/SpotLight.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/LineRenderer.h"

namespace {

constexpr float kFrame = 1 / 60.f;

// Degrees between a node's local rotation and the given Euler angles.
float AngleTo(const engine::Transform* node, engine::Vector3 euler) {
    // Compares rotations as one angle, since different Euler triples can describe the same
    // orientation.
    return engine::Quaternion::Angle(node->LocalRotation(), engine::Quaternion::Euler(euler));
}

class SpotLightTest : public core_test::CoreTest {};

TEST_F(SpotLightTest, SweepsRightLeftRestsAndComesHomeThenPlaysBackwards) {
    engine::GameObject* object = engine::GameObject::Create("SpotLight");
    engine::GameObject* lamp = engine::GameObject::Create("Lamp", object->transform);
    // This starting pose is the "home" the sweep is expected to return to. It is not among the
    // values given to the component below.
    lamp->transform->SetLocalEulerAngles({10, 0, 0});
    auto* light = object->AddComponent<SpotLight>();
    light->spotLight = lamp->transform;
    light->endValue = {10, 0, 20};
    light->endRotateValueRight = {10, 0, 60};
    light->endRotateValueLeft = {10, 0, -60};
    light->rotSpeed = 1.0f;
    engine->Step(kFrame);  // starts here: the sweep's time 0

    const engine::Vector3 home{10, 0, 0}, first{10, 0, 20}, right{10, 0, 60}, left{10, 0, -60};
    // Because the second half mirrors the first, the marks at t and 12 - t share a pose: right at
    // 2 and 10 seconds, left at 3 and 9. Home at 6 is the turning point.
    struct Mark {
        float at;  // seconds since the sweep began
        engine::Vector3 euler;
    };
    // Forwards for 6 s, then the same path backwards.
    const Mark marks[] = {{1, first}, {2, right},  {3, left},  {4, left},  {5, left},
                          {6, home},  {7, left},   {8, left},  {9, left},  {10, right},
                          {11, first}, {12, home}};
    float now = 0.0f;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.at);
        // Marks are absolute times, so only the gap since the last mark is stepped. The sweep runs
        // on unbroken through all twelve seconds.
        engine->StepSeconds(m.at - now, kFrame);
        now = m.at;
        // Within what a frame's lag on a steep backward leg moves it.
        EXPECT_LT(AngleTo(lamp->transform, m.euler), 5.0f);
    }
}

TEST_F(SpotLightTest, TheBeamRunsFromTheStartPointAlongItsForwardAxis) {
    engine::GameObject* object = engine::GameObject::Create("SpotLight");
    engine::GameObject* start = engine::GameObject::Create("Start", object->transform);
    object->transform->SetPosition({1, 5, 2});
    object->transform->SetEulerAngles({90, 0, 0});  // forward points down
    auto* light = object->AddComponent<SpotLight>();
    light->lightStartPoint = start->transform;
    light->lightDist = 4.0f;
    light->lightRenderer = object->AddComponent<engine::LineRenderer>();
    engine->Step(kFrame);
    const auto& points = light->lightRenderer->Positions();
    // The size is asserted before indexing, as a shorter list would be read out of bounds. From
    // height 5, a beam of length 4 pointing down must end at height 1.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_LT(engine::Vector3::Distance(points[0], {1, 5, 2}), 1e-4f);
    EXPECT_LT(engine::Vector3::Distance(points[1], {1, 1, 2}), 1e-4f);
}

TEST_F(SpotLightTest, TheBeamFollowsTheStartPointAndKeepsTwoPoints) {
    engine::GameObject* object = engine::GameObject::Create("SpotLight");
    auto* light = object->AddComponent<SpotLight>();
    light->lightStartPoint = object->transform;
    light->lightDist = 2.0f;
    light->lightRenderer = object->AddComponent<engine::LineRenderer>();
    // A line drawn with more points before the light takes it over.
    light->lightRenderer->SetPositionCount(5);
    engine->Step(kFrame);
    // Moving the object after the first frame shows that the line is worked out again later. The
    // object is not rotated, so forward is +z and a length of 2 leads from (3, 0, 0) to (3, 0, 2).
    object->transform->SetPosition({3, 0, 0});
    engine->Step(kFrame);
    const auto& points = light->lightRenderer->Positions();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_LT(engine::Vector3::Distance(points[0], {3, 0, 0}), 1e-4f);
    EXPECT_LT(engine::Vector3::Distance(points[1], {3, 0, 2}), 1e-4f);
}

class SceneryTest : public core_test::CoreTest {};

TEST_F(SceneryTest, FloorsAndGlobesTurnAboutTheirOwnZAxis) {
    // The flag picks the component. For Earth the speed column goes unused, and the expected angle
    // comes from the class's own constant.
    struct Case {
        const char* name;
        bool earth;
        float speed;
        float degreesAfterOneSecond;
    };
    const Case cases[] = {
        {"StillDanceFloor", false, 0.0f, 0.0f},
        {"DanceFloor", false, 45.0f, 45.0f},
        {"Earth", true, 0.0f, Earth::RotateSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* object = engine::GameObject::Create(c.name);
        // The tilt separates the object's own z axis from the world's; without it a turn about
        // either would look the same.
        object->transform->SetLocalEulerAngles({30, 0, 0});
        if (c.earth)
            object->AddComponent<Earth>();
        else
            object->AddComponent<DancingArea>()->rotateSpeed = c.speed;
        engine->StepSeconds(1.0f, kFrame);
        // Multiplying the spin on the right applies it within the tilted frame; the reverse order
        // would describe a turn about the world axis. The one-degree tolerance covers a frame at
        // 45 degrees per second, which is 0.75.
        const engine::Quaternion expected = engine::Quaternion::Euler({30, 0, 0}) *
                                            engine::Quaternion::Euler({0, 0, c.degreesAfterOneSecond});
        EXPECT_LT(engine::Quaternion::Angle(object->transform->LocalRotation(), expected), 1.0f);
    }
}

TEST_F(SceneryTest, ABalloonRisesAUnitAndSinksBackEveryTwoSeconds) {
    engine::GameObject* balloon = engine::GameObject::Create("Balloon");
    balloon->transform->SetPosition({3, 5, 0});
    balloon->AddComponent<BaloonMovement>();
    engine->Step(kFrame);
    // Starting at 5, the balloon is back down at even seconds and one unit up at odd ones.
    const float heights[] = {5, 6, 5, 6, 5};  // at 2, 3, 4, 5 and 6 s
    float now = 0.0f;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The first pass steps two seconds and the later ones one second each, less nothing for
        // the frame already stepped above, which the tolerance absorbs.
        engine->StepSeconds(2.0f + i - now, kFrame);
        now = 2.0f + i;
        EXPECT_NEAR(balloon->transform->Position().y, heights[i], 0.02f);
    }
    EXPECT_NEAR(balloon->transform->Position().x, 3.0f, 1e-5f);
}

TEST_F(SceneryTest, BasketballPlayersBounceTheBallInTheirRhythm) {
    struct Case {
        const char* name;
        bool dribbling;
        float step;  // seconds from one bounce to the next
        int axis;    // 1: y, 2: z
    };
    const Case cases[] = {{"Dribbling", true, 0.62f, 1}, {"Standing", false, 0.8f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        engine::GameObject* object = engine::GameObject::Create("Player");
        engine::GameObject* ball = engine::GameObject::Create("Ball", object->transform);
        ball->transform->SetLocalPosition({0, 1, 0.5f});
        auto* player = object->AddComponent<BasketballPlayer>();
        player->ball = ball;
        player->isDribbling = c.dribbling;
        // Where the ball starts on the axis under test: local y is 1 and local z is 0.5. The
        // bounce should reach BallTravel below that and come back.
        const float rest = c.axis == 1 ? 1.0f : 0.5f;
        const float bottom = rest - BasketballPlayer::BallTravel;
        // How far the ball moves in a frame: a turn falls between frames.
        const float slack = BasketballPlayer::BallTravel / (c.dribbling ? 0.3f : 0.37f) * kFrame;

        // When each bounce reaches its bottom, and how far the ball strays.
        std::vector<float> bottoms;
        float lowest = rest, highest = rest;
        bool down = false;
        for (int frame = 0; frame < 4 * 60; ++frame) {
            engine->Step(kFrame);
            const engine::Vector3 at = ball->transform->LocalPosition();
            const float along = c.axis == 1 ? at.y : at.z;
            lowest = std::min(lowest, along);
            highest = std::max(highest, along);
            // The coordinate across the bounce must not move: z stays 0.5 while dribbling, y stays
            // 1 while standing.
            EXPECT_NEAR(c.axis == 1 ? at.z : at.y, c.axis == 1 ? 0.5f : 1.0f, 1e-4f);
            // The ball can spend several frames within the slack of its lowest point. Recording
            // only the change from not down to down gives one time per bounce, taken as it enters
            // that zone.
            const bool atBottom = along < bottom + slack;
            if (atBottom && !down) bottoms.push_back(engine::Time::time);
            down = atBottom;
        }
        EXPECT_NEAR(lowest, bottom, slack);
        EXPECT_NEAR(highest, rest, 1e-3f) << "each bounce comes back to where it began";
        // Four seconds hold about six bounces at 0.62 s and five at 0.8 s, so four is a floor both
        // cases can reach. It also ensures that the loop below has gaps to compare.
        ASSERT_GE(bottoms.size(), 4u);
        for (std::size_t i = 1; i < bottoms.size(); ++i)
            EXPECT_NEAR(bottoms[i] - bottoms[i - 1], c.step, 2 * kFrame) << i;
    }
}

TEST_F(SceneryTest, ACarManagerShowsOneCarAtRandomOrHidesThemAll) {
    engine::GameObject* object = engine::GameObject::Create("Cars");
    auto* cars = object->AddComponent<CarManager>();
    cars->SelectCar();  // no cars: nothing to do

    engine::GameObject* only = engine::GameObject::Create("Only", object->transform);
    cars->cars = {only};
    // With a single car the draw has one possible outcome, so hiding it first makes every pass
    // prove that SelectCar switches it on.
    for (int i = 0; i < 5; ++i) {
        only->SetActive(false);
        cars->SelectCar();
        EXPECT_TRUE(only->ActiveSelf());
    }

    std::vector<engine::GameObject*> all;
    cars->cars.clear();
    for (int i = 0; i < 3; ++i) {
        all.push_back(engine::GameObject::Create("Car" + std::to_string(i), object->transform));
        cars->cars.emplace_back(all.back());
    }
    std::vector<int> shown(3, 0);
    // If the draws are even and independent, a given car is missed sixty times running with a
    // chance of (2/3)^60, about 3 in 100 billion, so the count check below does not fail by bad
    // luck.
    for (int draw = 0; draw < 60; ++draw) {
        cars->SelectCar();
        int active = 0;
        for (int i = 0; i < 3; ++i)
            if (all[static_cast<std::size_t>(i)]->ActiveSelf()) {
                ++active;
                ++shown[static_cast<std::size_t>(i)];
            }
        EXPECT_EQ(active, 1);
    }
    for (int n : shown) EXPECT_GT(n, 0) << "every car comes up now and then";
    cars->HideCar();
    for (engine::GameObject* car : all) EXPECT_FALSE(car->ActiveSelf());
}

}  // namespace
