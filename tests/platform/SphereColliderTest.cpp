/*
 * Checks that a sphere collider which has already derived its world shape notices whatever later
 * moves, turns, scales or reparents it. The test builds a chain of table, stand and coin, makes
 * the coin's sphere derive its shape once, applies one change from the table of cases, and then
 * compares it with a new sphere on the same coin. No Step runs in between, so the change has to be
 * seen on the next query and not on the next frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::SphereCollider;
using engine::Vector3;
using engine::detail::WorldShape;

// A coin on a stand under a table, and a change made after its sphere was
// last derived; a sphere added afterwards, which keeps nothing, says where it
// must stand now.
struct SphereChangeCase {
    const char* name;
    // Receives every object of the setup so that one signature serves all cases; a case leaves the
    // parameters it does not touch unnamed.
    std::function<void(GameObject* table, GameObject* stand, GameObject* coin, SphereCollider* ball,
                       GameObject* shelf)>
        change;
};

void PrintTo(const SphereChangeCase& c, std::ostream* os) {
    *os << c.name;
}

bool SameShape(const WorldShape& x, const WorldShape& y) {
    return std::memcmp(&x, &y, sizeof(WorldShape)) == 0;
}

class SphereColliderShapeTest : public ::testing::TestWithParam<SphereChangeCase> {
protected:
    Engine engine;
};

TEST_P(SphereColliderShapeTest, AKeptSphereStandsWhereAFreshOneWould) {
    GameObject* table = GameObject::Create("table");
    table->transform->SetPosition({3, 0, 1});
    GameObject* stand = GameObject::Create("stand", table->transform);
    stand->transform->SetLocalPosition({0, 1, 0});
    stand->transform->SetLocalEulerAngles({0, 30, 0});
    GameObject* coin = GameObject::Create("coin", stand->transform);
    coin->transform->SetLocalPosition({0.5f, 0.25f, 0});
    GameObject* shelf = GameObject::Create("shelf");
    shelf->transform->SetPosition({-2, 2, 0});
    auto* ball = coin->AddComponent<SphereCollider>();
    ball->radius = 0.3f;
    // The centre sits off the pivot along the local y axis. Several cases depend on this, because
    // a turn about y leaves the centre in place while a turn about x moves it.
    ball->center = {0, 0.1f, 0};
    // This call matters beyond the value it returns: it makes the sphere derive its shape before
    // the change. Without it there would be nothing stale to detect.
    const engine::Bounds before = ball->GetBounds();

    GetParam().change(table, stand, coin, ball, shelf);

    auto* fresh = coin->AddComponent<SphereCollider>();
    // Copied after the change, because some cases alter the radius and centre themselves.
    fresh->radius = ball->radius;
    fresh->center = ball->center;
    EXPECT_TRUE(SameShape(ball->ComputeWorldShape(), fresh->ComputeWorldShape()))
        << "kept centre " << ball->GetBounds().center.ToString() << ", fresh "
        << fresh->GetBounds().center.ToString() << ", before " << before.center.ToString();
    // Asking twice with nothing changed in between must give the same bytes.
    EXPECT_TRUE(SameShape(ball->ComputeWorldShape(), ball->ComputeWorldShape()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SphereColliderShapeTest,
    ::testing::Values(
        SphereChangeCase{
            "spun_about_its_centre_line",
            [](GameObject*, GameObject*, GameObject* coin, SphereCollider*, GameObject*) {
                coin->transform->SetLocalEulerAngles({0, 75, 0});
            }},
        SphereChangeCase{
            "turned_with_its_centre_off_the_pivot",
            [](GameObject*, GameObject*, GameObject* coin, SphereCollider*, GameObject*) {
                // Swings the 0.1 offset from the y axis onto the z axis, so the world centre moves
                // although the coin's position does not.
                coin->transform->SetLocalEulerAngles({90, 0, 0});
            }},
        SphereChangeCase{
            "its_own_scale_grown_across_its_centre_line",
            [](GameObject*, GameObject*, GameObject* coin, SphereCollider*, GameObject*) {
                // The scale along y stays 1, so the centre keeps its place. Watching the centre
                // alone would miss this change.
                coin->transform->SetLocalScale({3, 1, 3});
            }},
        SphereChangeCase{
            "its_parent_scaled",
            [](GameObject*, GameObject* stand, GameObject*, SphereCollider*, GameObject*) {
                // Nothing on the coin itself is touched here, yet its local offset from the stand
                // now counts double.
                stand->transform->SetLocalScale({2, 2, 2});
            }},
        SphereChangeCase{
            "its_parent_turned",
            [](GameObject*, GameObject* stand, GameObject*, SphereCollider*, GameObject*) {
                stand->transform->SetLocalEulerAngles({0, 120, 0});
            }},
        SphereChangeCase{
            "the_table_under_its_parent_moved",
            [](GameObject* table, GameObject*, GameObject*, SphereCollider*, GameObject*) {
                // The change is two levels above the coin, so looking only at the direct parent
                // would not reveal it.
                table->transform->SetPosition({7, 0, -2});
            }},
        SphereChangeCase{
            "moved_onto_another_parent_keeping_its_local_place",
            [](GameObject*, GameObject*, GameObject* coin, SphereCollider*, GameObject* shelf) {
                // Passing false keeps the local values, so the coin jumps in the world to the
                // shelf's place plus its own offset: (-2, 2, 0) + (0.5, 0.25, 0) = (-1.5, 2.25,
                // 0).
                coin->transform->SetParent(shelf->transform, false);
            }},
        SphereChangeCase{"taken_off_its_parent",
                         [](GameObject*, GameObject*, GameObject* coin, SphereCollider*,
                            GameObject*) { coin->transform->SetParent(nullptr, false); }},
        SphereChangeCase{
            "moved_by_hand",
            [](GameObject*, GameObject*, GameObject* coin, SphereCollider*, GameObject*) {
                coin->transform->SetPosition({1, 1, 1});
            }},
        SphereChangeCase{
            "its_centre_and_radius_changed",
            [](GameObject*, GameObject*, GameObject*, SphereCollider* ball, GameObject*) {
                ball->center = {0.2f, 0, 0};
                ball->radius = 0.6f;
            }},
        SphereChangeCase{
            "its_centre_changed_with_the_scale_at_zero",
            [](GameObject*, GameObject*, GameObject* coin, SphereCollider* ball, GameObject*) {
                coin->transform->SetLocalScale({0, 0, 0});
                // Makes the sphere derive its shape again at zero scale, so that the new centre is
                // set afterwards. At that scale the offset vanishes, and the world centre stays at
                // the coin's position whatever the centre is.
                ball->GetBounds();
                ball->center = {4, 4, 4};
            }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
