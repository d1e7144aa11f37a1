/*
 * Checks a camera's projection, the choice of the main camera, target following and layer masks.
 * Projection is tested in two ways: round trips between world and screen show that the conversions
 * agree with one another, and hand-computed points fix the actual scale and orientation, which a
 * round trip alone could not. The main camera is expected to change as soon as cameras are
 * switched or their priority changes, while following takes effect when the engine steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace {

using namespace engine;

void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const char* name, Vector3 position, Vector3 euler = {}) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(position);
        go->transform->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    Engine engine;
};

TEST_F(CameraTest, WorldToScreenRoundTrip) {
    struct Case {
        const char* name;
        Vector3 position, euler;
        bool orthographic;
        float fov;
        int width, height;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 0}, false, 60, 1080, 1920},
        {"follow view from above", {0, 16.07f, -14.9765f}, {47, 0, 0}, false, 40, 1080, 1920},
        {"turned and rolled", {5, 3, -2}, {20, 135, 10}, false, 60, 1920, 1080},
        {"narrow lens", {0, 50, 0}, {90, 0, 0}, false, 10, 1080, 1920},
        {"orthographic", {1, 2, -30}, {30, 45, 0}, true, 60, 1080, 1920},
    };
    const Vector3 points[] = {{0, 0, 5}, {1.5f, -2, 8}, {-3, 0.5f, 20}, {4, 4, 40}, {0, 0, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width-to-height ratio is part of the projection, so the size is set before any point
        // is converted.
        Screen::SetResolution(c.width, c.height);
        Camera* cam = MakeCamera(c.name, c.position, c.euler);
        cam->orthographic = c.orthographic;
        cam->fieldOfView = c.fov;
        for (Vector3 local : points) {
            // The points are given in the camera's own space, so their z is the depth that the
            // screen point must report, however the camera is turned.
            Vector3 world = cam->transform->TransformPoint(local);
            Vector3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << "depth along the view";
            // The allowed error grows with depth, because in a perspective view the same screen
            // error covers more of the world farther away.
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f * std::max(1.0f, local.z));
            // The ray through the screen point passes through the world point.
            Ray ray = cam->ScreenPointToRay(screen);
            Vector3 toPoint = world - ray.origin;
            // This is the distance along the ray only if the direction has unit length, so the
            // check also depends on that.
            float along = Vector3::Dot(toPoint, ray.direction);
            ExpectNear(ray.GetPoint(along), world, 2e-3f * std::max(1.0f, local.z));
        }
        // Removes the camera at once, so cameras from earlier rows do not pile up.
        DestroyImmediate(cam->gameObject);
    }
}

TEST_F(CameraTest, KnownProjections) {
    Camera* cam = MakeCamera("Main", {0, 0, 0});
    cam->fieldOfView = 90;  // the top edge is 45 degrees up
    // The current size is read rather than assumed, so the expected values hold at any resolution.
    const float w = float(Screen::width()), h = float(Screen::height());
    // At 90 degrees the half height equals the depth, 10 here, and the half width is that times
    // the width-to-height ratio.
    const float halfWidthAt10 = 10 * w / h;
    struct Case {
        Vector3 world, screen;
    };
    // Screen y grows upwards from the bottom edge. A point 5 down at depth 10 is half of the way
    // from the centre to that edge, so it lands at h / 4.
    const Case cases[] = {
        {{0, 0, 10}, {w / 2, h / 2, 10}},        {{0, 10, 10}, {w / 2, h, 10}},
        {{0, -5, 10}, {w / 2, h / 4, 10}},       {{halfWidthAt10, 0, 10}, {w, h / 2, 10}},
        {{-halfWidthAt10, -10, 10}, {0, 0, 10}},
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -4}).z, 0.0f) << "a point behind has a negative depth";
    // Depth 0 would mean a division by zero in a perspective projection, yet the result must stay
    // finite.
    Vector3 onPlane = cam->WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y));
}

TEST_F(CameraTest, HighestPriorityAndLastEnabledTakeTheView) {
    Camera* follow = MakeCamera("Follow", {});
    EXPECT_EQ(Camera::main(), follow);
    Camera* shot = MakeCamera("Shot", {});
    EXPECT_EQ(Camera::main(), shot) << "equal priority: the camera switched on last";
    shot->gameObject->SetActive(false);
    EXPECT_EQ(Camera::main(), follow) << "switching it off hands the view back";
    // Follow keeps its default priority, which the checks below place above 5 and below 20.
    shot->priority = 5;
    shot->gameObject->SetActive(true);
    EXPECT_EQ(Camera::main(), follow) << "a lower priority never takes over";
    shot->priority = 20;
    // The new priority counts at once, without switching the camera off and on.
    EXPECT_EQ(Camera::main(), shot);
    follow->SetEnabled(false);
    follow->SetEnabled(true);
    EXPECT_EQ(Camera::main(), shot) << "re-enabling does not beat a higher priority";
    Destroy(shot->gameObject);
    engine.Step(1 / 60.f);
    EXPECT_EQ(Camera::main(), follow);
    follow->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, FollowCameraKeepsItsOffsetAfterTheTargetMoves) {
    GameObject* player = GameObject::Create("Player");
    Camera* cam = MakeCamera("Follow", {});
    cam->follow = player->transform;
    cam->followOffset = {0, 16.07f, -14.9765f};
    player->transform->SetPosition({3, 0, 4});
    engine.Step(1 / 60.f);
    // The position is target plus offset: z is 4 - 14.9765 = -10.9765.
    ExpectNear(cam->transform->Position(), Vector3{3, 16.07f, -10.9765f}, 1e-4f);
    // The offset is read again in later frames, so the new x is 3 - 2.5 = 0.5.
    cam->followOffset.x = -2.5f;
    engine.Step(1 / 60.f);
    EXPECT_NEAR(cam->transform->Position().x, 0.5f, 1e-4f);
    Destroy(player);
    engine.Step(1 / 60.f);
    engine.Step(1 / 60.f);
    EXPECT_NEAR(cam->transform->Position().x, 0.5f, 1e-4f) << "a lost target leaves the camera be";
}

TEST_F(CameraTest, CullingMask) {
    Camera* cam = MakeCamera("Main", {});
    // Bit n stands for layer n, so this mask shows layers 0 and 5.
    cam->cullingMask = (1 << 0) | (1 << 5);
    EXPECT_TRUE(cam->IsLayerVisible(0));
    EXPECT_TRUE(cam->IsLayerVisible(5));
    EXPECT_FALSE(cam->IsLayerVisible(4));
    // Layers beyond the mask count as hidden. They need a range check, since shifting a 32-bit
    // value by 32 or by a negative amount is undefined in C++.
    EXPECT_FALSE(cam->IsLayerVisible(32));
    EXPECT_FALSE(cam->IsLayerVisible(-1));
}

}  // namespace
