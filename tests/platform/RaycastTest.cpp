/*
 * Checks ray and overlap queries against box, sphere and capsule colliders: what is found, in
 * which order, and at what distance, point and normal. Each test fills a scene through the
 * fixture's helpers and queries it straight away through the static Physics calls, without
 * stepping the engine. Two table-driven suites cover the geometry, one row per test, while the
 * plain tests cover layers, triggers, moved or disabled colliders, ordering and rigidbodies.
 * Results are mostly turned into object names, so a failure shows readable lists and the order of
 * the hits is compared too.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Engine;
using engine::GameObject;
using engine::LayerMask;
using engine::Physics;
using engine::QueryTriggerInteraction;
using engine::RaycastHit;
using engine::SphereCollider;
using engine::Vector3;

// GoogleTest accepts only letters, digits and underscores in parameter names, so "box face"
// becomes "box_face". Names within a suite must stay distinct after this replacement.
std::string CaseName(std::string n) {
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

class RaycastTest : public ::testing::Test {
protected:
    // Being a fixture member, it is built before a test body creates objects and is new for each
    // test.
    Engine engine;

    GameObject* Object(const std::string& name, Vector3 position, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform->SetPosition(position);
        go->layer = layer;
        return go;
    }
    // The size is left at the component's default, a unit cube, so a box at x = 2 has its near
    // face at x = 1.5.
    BoxCollider* Box(const std::string& name, Vector3 position, int layer = 0) {
        return Object(name, position, layer)->AddComponent<BoxCollider>();
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) out.push_back(h.collider->gameObject->name);
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
        std::vector<std::string> out;
        for (const Collider* c : colliders) out.push_back(c->gameObject->name);
        return out;
    }
};

enum class Shape { Box, TurnedBox, ScaledBox, Sphere, Capsule, LyingCapsule };

// Every shape sits at (0, 0, 0); see MakeShape for its size.
struct RayCase {
    const char* name;
    Shape shape;
    // The direction may have any length other than zero; distances are still in world units.
    Vector3 origin, direction;
    float maxDistance;
    bool hits;
    // The distance and normal are compared only when a hit is expected, so rows for a miss leave
    // them at zero.
    float distance;
    Vector3 normal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type. Without it, failures would print the raw bytes of the row.
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class RaycastShapeTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastShapeTest, FindsTheEntryPointDistanceAndNormal) {
    const RayCase& c = GetParam();
    GameObject* go = Object("shape", {0, 0, 0});
    switch (c.shape) {
        case Shape::Box:
            go->AddComponent<BoxCollider>()->size = {2, 2, 2};
            break;
        case Shape::TurnedBox:
            // The turn points a vertical edge at the ray, so the ray meets a face whose normal has
            // equal x and z parts.
            go->transform->SetEulerAngles({0, 45, 0});
            go->AddComponent<BoxCollider>()->size = {2, 2, 2};
            break;
        case Shape::ScaledBox:
            // Scaling moves the half size along x from 1 to 3, so a ray from x = -5 travels 2 to
            // the face.
            go->transform->SetLocalScale({3, 1, 1});
            go->AddComponent<BoxCollider>()->size = {2, 2, 2};
            break;
        case Shape::Sphere:
            go->AddComponent<SphereCollider>()->radius = 1;
            break;
        case Shape::Capsule: {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->radius = 0.5f;
            // The height includes both round caps: the tips are at y = 1.5 and -1.5, and the
            // straight part runs from -1 to 1. A ray from y = 10 therefore travels 8.5.
            cap->height = 3;
            break;
        }
        case Shape::LyingCapsule: {
            auto* cap = go->AddComponent<CapsuleCollider>();
            cap->radius = 0.5f;
            cap->height = 3;
            // Laid along x, the capsule has its tip at x = -1.5, which is 2.5 from a ray starting
            // at x = -4.
            cap->direction = CapsuleCollider::X;
            break;
        }
    }
    RaycastHit hit;
    bool got = Physics::Raycast(c.origin, c.direction, &hit, c.maxDistance);
    ASSERT_EQ(got, c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f);
    // Normalising first matters for the row with direction (7, 0, 0): a distance of 4 from x = -5
    // must end at x = -1, not at x = 23.
    Vector3 expectedPoint = c.origin + c.direction.Normalized() * c.distance;
    EXPECT_LT(Vector3::Distance(hit.point, expectedPoint), 1e-4f);
    EXPECT_EQ(hit.transform, go->transform);
    EXPECT_EQ(hit.rigidbody, nullptr);
}

// Distance from the centre of a 2 by 2 square to its corner, which is where the edge of the turned
// box lies. A ray at z = 0.1 meets the face 0.1 further on, at 5 - 1.4142 + 0.1 = 3.6858.
constexpr float kHalfDiagonal = 1.41421356f;

INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShapeTest,
    ::testing::Values(
        RayCase{"box face", Shape::Box, {-5, 0, 0}, {1, 0, 0}, 100, true, 4, {-1, 0, 0}},
        RayCase{
            "box from above", Shape::Box, {0.5f, 10, 0.5f}, {0, -1, 0}, 100, true, 9, {0, 1, 0}},
        RayCase{
            "unnormalised direction", Shape::Box, {-5, 0, 0}, {7, 0, 0}, 100, true, 4, {-1, 0, 0}},
        RayCase{"box just out of reach", Shape::Box, {-5, 0, 0}, {1, 0, 0}, 3.99f, false, 0, {}},
        RayCase{"box exactly in reach", Shape::Box, {-5, 0, 0}, {1, 0, 0}, 4, true, 4, {-1, 0, 0}},
        RayCase{"box passed beside", Shape::Box, {-5, 1.01f, 0}, {1, 0, 0}, 100, false, 0, {}},
        RayCase{"box behind the origin", Shape::Box, {5, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
        RayCase{"ray starting inside", Shape::Box, {0, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
        RayCase{"turned box meets a slanted face",
                Shape::TurnedBox,
                {-5, 0, 0.1f},
                {1, 0, 0},
                100,
                true,
                5 - kHalfDiagonal + 0.1f,
                {-0.70710678f, 0, 0.70710678f}},
        RayCase{"scaled box", Shape::ScaledBox, {-5, 0, 0}, {1, 0, 0}, 100, true, 2, {-1, 0, 0}},
        RayCase{"sphere", Shape::Sphere, {0, 0, -4}, {0, 0, 1}, 100, true, 3, {0, 0, -1}},
        RayCase{"sphere grazed off-centre",
                Shape::Sphere,
                {0.6f, 0, -4},
                {0, 0, 1},
                100,
                true,
                4 - 0.8f,
                {0.6f, 0, -0.8f}},
        RayCase{"sphere missed", Shape::Sphere, {1.01f, 0, -4}, {0, 0, 1}, 100, false, 0, {}},
        RayCase{
            "capsule side", Shape::Capsule, {-4, 0.9f, 0}, {1, 0, 0}, 100, true, 3.5f, {-1, 0, 0}},
        RayCase{"capsule cap", Shape::Capsule, {0, 10, 0}, {0, -1, 0}, 100, true, 8.5f, {0, 1, 0}},
        RayCase{
            "capsule above its top", Shape::Capsule, {-4, 1.6f, 0}, {1, 0, 0}, 100, false, 0, {}},
        RayCase{"lying capsule end",
                Shape::LyingCapsule,
                {-4, 0, 0},
                {1, 0, 0},
                100,
                true,
                2.5f,
                {-1, 0, 0}}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(RaycastTest, TheLayerMaskDecidesWhichCollidersARayCanHit) {
    LayerMask::SetLayerName(8, "Food");
    LayerMask::SetLayerName(9, "Wall");
    Box("default", {2, 0, 0}, 0);
    Box("hidden", {4, 0, 0}, LayerMask::NameToLayer("Ignore Raycast"));
    Box("food", {6, 0, 0}, LayerMask::NameToLayer("Food"));
    Box("wall", {8, 0, 0}, LayerMask::NameToLayer("Wall"));
    struct Case {
        const char* name;
        int mask;
        std::vector<std::string> hits;
    };
    // A mask has one bit per layer, so Food on layer 8 is 256 and Food with Wall on layer 9 is
    // 768. Inverting the Food mask sets every other bit, including the one for Ignore Raycast,
    // which is why "hidden" appears there although the default mask leaves it out.
    const Case cases[] = {
        {"default mask skips Ignore Raycast",
         Physics::DefaultRaycastLayers,
         {"default", "food", "wall"}},
        {"all layers", Physics::AllLayers, {"default", "hidden", "food", "wall"}},
        {"food only", LayerMask::GetMask({"Food"}), {"food"}},
        {"food and wall", LayerMask::GetMask({"Food", "Wall"}), {"food", "wall"}},
        {"everything but food", ~LayerMask::GetMask({"Food"}), {"default", "hidden", "wall"}},
        {"unknown names add nothing", LayerMask::GetMask({"Nope"}), {}},
        {"empty mask", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100, c.mask)), c.hits) << c.name;
        RaycastHit first;
        bool any = Physics::Raycast({0, 0, 0}, {1, 0, 0}, &first, 100, c.mask);
        // Must be an ASSERT, since the collider of the first hit is dereferenced below. The
        // single-hit query has to agree with the front of the full list.
        ASSERT_EQ(any, !c.hits.empty()) << c.name;
        if (any) {
            EXPECT_EQ(first.collider->gameObject->name, c.hits.front()) << c.name;
        }
    }
}

TEST_F(RaycastTest, LayerNamesAreLookedUpBothWays) {
    LayerMask::SetLayerName(12, "Money");
    EXPECT_EQ(LayerMask::NameToLayer("Money"), 12);
    EXPECT_EQ(LayerMask::LayerToName(12), "Money");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("nothing"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // Layers are numbered 0 to 31, one for each bit of a mask, so 40 has no name and 32 cannot be
    // given one.
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    EXPECT_EQ(LayerMask::GetMask({"Default", "Money"}), (1 << 0) | (1 << 12));
    LayerMask::SetLayerName(32, "Bad");  // refused
    EXPECT_EQ(LayerMask::NameToLayer("Bad"), -1);
}

TEST_F(RaycastTest, TriggersAreHitAsTheQueryOrTheGlobalSwitchSays) {
    Box("trigger", {2, 0, 0})->isTrigger = true;
    Box("solid", {4, 0, 0});
    struct Case {
        bool global;
        QueryTriggerInteraction query;
        const char* first;
    };
    // The trigger stands nearer than the solid box, so the first hit tells whether triggers
    // counted. Ignore and Collide override the global switch, which decides only under UseGlobal.
    for (const Case& c : {Case{true, QueryTriggerInteraction::UseGlobal, "trigger"},
                          Case{false, QueryTriggerInteraction::UseGlobal, "solid"},
                          Case{true, QueryTriggerInteraction::Ignore, "solid"},
                          Case{false, QueryTriggerInteraction::Collide, "trigger"}}) {
        Physics::SetQueriesHitTriggers(c.global);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit, 100, Physics::AllLayers, c.query));
        EXPECT_EQ(hit.collider->gameObject->name, c.first) << c.global << " " << int(c.query);
    }
}

TEST_F(RaycastTest, RaysSeeCollidersWhereTheyAreNowAndOnlyWhileTheyTakePart) {
    BoxCollider* near = Box("near", {2, 0, 0});
    Box("far", {6, 0, 0});
    near->transform->SetPosition({2, 5, 0});  // moved since the last step
    // No step has run since the move, so the query must use the current transform; at y = 5 the
    // box is clear of the ray.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0})), std::vector<std::string>{"far"});
    near->transform->SetPosition({2, 0, 0});
    near->SetEnabled(false);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0})), std::vector<std::string>{"far"});
    near->SetEnabled(true);
    // Deactivating the whole object must hide the collider even though the component itself is
    // enabled again.
    near->gameObject->SetActive(false);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0})), std::vector<std::string>{"far"});
    near->gameObject->SetActive(true);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0})),
              (std::vector<std::string>{"near", "far"}));
}

TEST_F(RaycastTest, AllHitsComeNearestFirstWhateverTheEnablingOrder) {
    // Created in the order c, a, b, so neither creation order nor its reverse gives the expected
    // result.
    Box("c", {9, 0, 0});
    Box("a", {3, 0, 0});
    Object("b", {6, 0, 0})->AddComponent<SphereCollider>();
    std::vector<RaycastHit> hits = Physics::RaycastAll(engine::Ray({0, 0, 0}, {1, 0, 0}));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(hits.size(), 3u);
    // The sphere at x = 6 has the default radius of 0.5, so the ray enters it at 5.5.
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, 0}).empty())
        << "a zero direction hits nothing";
}

TEST_F(RaycastTest, AHitOnABodysChildColliderNamesTheBody) {
    GameObject* player = Object("player", {3, 0, 0});
    auto* body = player->AddComponent<engine::Rigidbody>();
    GameObject* child = Object("hat", {3, 0, 0});
    child->transform->SetParent(player->transform);
    // Only the child has a collider, and only the parent has a body. The hit takes its rigidbody
    // from the parent but keeps the transform of the collider's own object.
    child->AddComponent<SphereCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, &hit));
    EXPECT_EQ(hit.rigidbody, body);
    EXPECT_EQ(hit.transform, child->transform);
}

struct OverlapCase {
    const char* name;
    bool sphere;
    Vector3 center;
    float size;  // sphere radius or box half size
    float yaw;   // box only
    // Compared as an ordered list, so names must be in the order the test creates the objects:
    // box, ball, zone.
    std::vector<std::string> found;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class RaycastOverlapTest : public RaycastTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(RaycastOverlapTest, FindsEveryColliderTouchingTheVolume) {
    // A unit box at x = 0, a sphere (radius 0.5) at x = 3, a trigger box at x = 6.
    Box("box", {0, 0, 0});
    Object("ball", {3, 0, 0})->AddComponent<SphereCollider>();
    Box("zone", {6, 0, 0})->isTrigger = true;
    const OverlapCase& c = GetParam();
    std::vector<Collider*> found =
        c.sphere ? Physics::OverlapSphere(c.center, c.size)
                 : Physics::OverlapBox(c.center, {c.size, c.size, c.size},
                                       engine::Quaternion::Euler(0, c.yaw, 0));
    EXPECT_EQ(Names(found), c.found);
    // CheckSphere has to agree with OverlapSphere on whether anything was found. For box rows both
    // sides are false and nothing is compared.
    EXPECT_EQ(c.sphere && Physics::CheckSphere(c.center, c.size), c.sphere && !c.found.empty());
}

// From x = 1.5 the box face at 0.5 and the ball's surface at 2.5 are both 1 away: radius 0.9 finds
// neither, while 1.0 finds both, because touching counts. The corner row lies 0.6 off along two
// axes, about 0.849 in all, so 0.8 falls short. Turning the last box by 45 degrees stretches its
// reach along x from 0.9 to about 1.27, to x = 2.57, which is past the ball's surface.
INSTANTIATE_TEST_SUITE_P(
    Volumes, RaycastOverlapTest,
    ::testing::Values(
        OverlapCase{"sphere over two", true, {1.5f, 0, 0}, 1.1f, 0, {"box", "ball"}},
        OverlapCase{"sphere between them", true, {1.5f, 0, 0}, 0.9f, 0, {}},
        OverlapCase{"sphere touching the box face", true, {1.5f, 0, 0}, 1.0f, 0, {"box", "ball"}},
        OverlapCase{"sphere inside the box", true, {0.1f, 0, 0}, 0.1f, 0, {"box"}},
        OverlapCase{"sphere reaching the trigger", true, {4.5f, 0, 0}, 1.05f, 0, {"ball", "zone"}},
        OverlapCase{"sphere off the box corner", true, {1.1f, 1.1f, 0}, 0.8f, 0, {}},
        OverlapCase{"box across all", false, {3, 0, 0}, 3.0f, 0, {"box", "ball", "zone"}},
        OverlapCase{"box short of the ball", false, {1.1f, 0, 0}, 0.65f, 0, {"box"}},
        OverlapCase{
            "turned box reaching the ball", false, {1.3f, 0, 0}, 0.9f, 45, {"box", "ball"}}),
    [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
