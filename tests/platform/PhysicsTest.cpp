/*
 * Checks the physics step from outside: bodies and colliders are built through the fixture's
 * Engine, velocities, forces or moves are set, frames are stepped, and positions are compared with
 * values worked out by hand. Requests such as AddForce and MovePosition take effect only when the
 * engine steps, so each test sets up first, steps, then reads. Parameterised suites cover drift
 * under a time scale, walking into solids and the force modes; single tests cover frozen axes,
 * collider bounds, gravity, kinematic bodies, mass, layers and copying.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Engine;
using engine::ForceMode;
using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::SphereCollider;
using engine::Vector3;

// GoogleTest accepts only letters, digits and underscores in a parameterised test's name, so "wall
// at a running pace" becomes "wall_at_a_running_pace". Case names must still differ after this
// replacement, because duplicate test names are refused.
std::string CaseName(std::string n) {
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

class PhysicsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test and every parameter gets its
    // own Engine.
    Engine engine;

    // A top-down character: an upright capsule standing on y = 0 that keeps
    // to the ground plane.
    Rigidbody* Player(Vector3 position) {
        GameObject* go = GameObject::Create("player");
        go->transform->SetPosition(position);
        auto* body = go->AddComponent<Rigidbody>();
        body->constraints =
            RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
        auto* capsule = go->AddComponent<CapsuleCollider>();
        // Raising the centre by 1 puts the feet of the 2-unit-high capsule at the object's own y.
        // The block test relies on this when it samples the core from 0.5 to 1.5.
        capsule->center = {0, 1, 0};
        return body;
    }
    Rigidbody* Ball(Vector3 position, float radius = 0.5f) {
        GameObject* go = GameObject::Create("ball");
        go->transform->SetPosition(position);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go->AddComponent<Rigidbody>();
    }
};

// expectedX is velocity 2 times the scaled time: 50 frames of 0.02 s at scale 0.5 are 0.5 s, so
// 1.0; 25 frames at scale 2 are 1 s, so 2.0.
struct DriftCase {
    float timeScale;
    int frames;
    float expectedX;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const DriftCase& c, std::ostream* os) {
    *os << "time scale " << c.timeScale << ", " << c.frames << " frames";
}

class PhysicsDriftTest : public PhysicsTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(PhysicsDriftTest, ADynamicBodyMovesByItsVelocityInScaledFixedSteps) {
    engine::Time::timeScale = GetParam().timeScale;
    Rigidbody* body = Ball({0, 0, 0});
    body->velocity = {2, 0, 0};
    engine.StepFrames(GetParam().frames, 0.02f);
    EXPECT_NEAR(body->Position().x, GetParam().expectedX, 1e-4f);
    EXPECT_EQ(body->velocity, Vector3(2, 0, 0)) << "nothing slowed it";
}

INSTANTIATE_TEST_SUITE_P(Scales, PhysicsDriftTest,
                         ::testing::Values(DriftCase{1.0f, 50, 2.0f}, DriftCase{0.5f, 50, 1.0f},
                                           DriftCase{2.0f, 25, 2.0f}, DriftCase{0.0f, 50, 0.0f}),
                         [](const auto& info) {
                             // The scale is written as a whole percentage because a decimal point
                             // is not allowed in a test name: 0.5 gives
                             // scale_50_percent_50_frames.
                             return "scale_" +
                                    std::to_string(static_cast<int>(info.param.timeScale * 100)) +
                                    "_percent_" + std::to_string(info.param.frames) + "_frames";
                         });

// One solid in the player's way.
struct Solid {
    enum Kind { Box, Sphere, Capsule } kind;
    Vector3 position;
    Vector3 size;  // box size; x is the radius of a sphere or capsule, y a capsule's height
    float yaw = 0.0f;
    bool kinematicBody = false;
};

// One walk of the player from the origin: the solids in its way, the direction and speed it pushes
// with, and where it has to end.
struct BlockCase {
    const char* name;
    std::vector<Solid> solids;
    Vector3 direction;
    float speed;
    // Where the player's centre must end up along x (NaN: it gets past).
    float stopX;
    // Sliding along the obstacle moves the player this far in z at least.
    float minSlideZ;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class PhysicsBlockTest : public PhysicsTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(PhysicsBlockTest, APlayerWalkingIntoSolidsIsStoppedAtTheirSurface) {
    const BlockCase& c = GetParam();
    // Kept as base pointers so that the check in the frame loop can ask each shape for its closest
    // point without knowing its kind.
    std::vector<Collider*> solids;
    for (const Solid& s : c.solids) {
        GameObject* go = GameObject::Create("solid");
        go->transform->SetPosition(s.position);
        go->transform->SetEulerAngles({0, s.yaw, 0});
        if (s.kinematicBody) go->AddComponent<Rigidbody>()->isKinematic = true;
        if (s.kind == Solid::Box) {
            auto* b = go->AddComponent<BoxCollider>();
            b->size = s.size;
            solids.push_back(b);
        } else if (s.kind == Solid::Sphere) {
            auto* b = go->AddComponent<SphereCollider>();
            b->radius = s.size.x;
            solids.push_back(b);
        } else {
            auto* b = go->AddComponent<CapsuleCollider>();
            b->radius = s.size.x;
            b->height = s.size.y;
            solids.push_back(b);
        }
    }
    Rigidbody* player = Player({0, 0, 0});
    const Vector3 dir = c.direction.Normalized();
    // 120 frames of 1/60 s are 2 s of walking. At speed 7 that is 14 units when nothing is in the
    // way, far beyond each expected stop.
    for (int frame = 0; frame < 120; ++frame) {
        player->velocity = dir * c.speed;  // the stick, each frame
        engine.Step(1.0f / 60.0f);
        // No point of the capsule's core may come closer than its radius.
        for (float y = 0.5f; y <= 1.5f; y += 0.25f) {
            // The core is the segment between the centres of the capsule's two round ends, y 0.5
            // to 1.5. Steps of 0.25 are exact in binary, so the loop does reach 1.5 and tests five
            // heights.
            Vector3 core = player->Position() + Vector3{0, y, 0};
            for (Collider* s : solids) {
                float d = Vector3::Distance(s->ClosestPoint(core), core);
                // Allows 0.002 of leftover overlap, so a distance under 0.498 fails. Checking in
                // each frame catches a player that dips into a solid and is pushed out again
                // before the end, and ASSERT ends the case at the first such frame.
                ASSERT_GE(d, 0.5f - 2e-3f)
                    << c.name << " frame " << frame << " at " << player->Position().ToString();
            }
        }
    }
    // A comparison with NaN is never true, so EXPECT_NEAR would fail for the case that has no
    // fixed stop.
    if (!std::isnan(c.stopX)) {
        EXPECT_NEAR(player->Position().x, c.stopX, 0.02f) << c.name;
    }
    // With a minimum of 0 this still has a use: the player may not end on the negative z side.
    EXPECT_GE(player->Position().z, c.minSlideZ) << c.name;
    EXPECT_EQ(player->Position().y, 0.0f) << c.name << ": kept to the ground plane";
}

// stopX is the solid's near face less the player's radius of 0.5. The wall centred at 3 and 1
// thick has its face at 2.5, so 2.0; the table 2 wide gives 3 - 1 - 0.5 = 1.5. In the slanted case
// each axis gets 7 / sqrt(2), about 4.95, so a free slide would cover about 9.9 in z and 5 is
// asked for. In the two-wall corner z is held at 2.0 as well, hence 1.98 with a little slack.
INSTANTIATE_TEST_SUITE_P(
    Solids, PhysicsBlockTest,
    ::testing::Values(
        BlockCase{"wall", {{Solid::Box, {3, 1.5f, 0}, {1, 3, 10}}}, {1, 0, 0}, 7, 2.0f, 0.0f},
        BlockCase{"wall at a running pace",
                  {{Solid::Box, {3, 1.5f, 0}, {1, 3, 10}}},
                  {1, 0, 0},
                  20,
                  2.0f,
                  0.0f},
        BlockCase{"low table", {{Solid::Box, {3, 0.5f, 0}, {2, 1, 2}}}, {1, 0, 0}, 7, 1.5f, 0.0f},
        // Corner-first into a turned table: it slides off the edge, so only
        // the no-entry check and the side it ends on matter.
        BlockCase{"table turned 45 degrees, hit off-centre",
                  {{Solid::Box, {3, 0.5f, -0.3f}, {2, 1, 2}, 45}},
                  {1, 0, 0},
                  7,
                  NAN,
                  0.0f},
        BlockCase{"pillar", {{Solid::Sphere, {3, 1, 0}, {1, 0, 0}}}, {1, 0, 0}, 7, 1.5f, 0.0f},
        BlockCase{"post", {{Solid::Capsule, {3, 1.5f, 0}, {0.5f, 3, 0}}}, {1, 0, 0}, 7, 2.0f, 0.0f},
        BlockCase{"crate on a kinematic body",
                  {{Solid::Box, {3, 0.5f, 0}, {2, 1, 2}, 0, true}},
                  {1, 0, 0},
                  7,
                  1.5f,
                  0.0f},
        BlockCase{"wall met at a slant slides along it",
                  {{Solid::Box, {3, 1.5f, 0}, {1, 3, 40}}},
                  {1, 0, 1},
                  7,
                  2.0f,
                  5.0f},
        BlockCase{"corner of two walls",
                  {{Solid::Box, {3, 1.5f, 0}, {1, 3, 10}}, {Solid::Box, {0, 1.5f, 3}, {10, 3, 1}}},
                  {1, 0, 1},
                  7,
                  2.0f,
                  1.98f}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(PhysicsTest, AStopOnTheFarSideOfATurnedTableMeansItWentAround) {
    // Backs up the off-centre case above: pushed round the corner, it must
    // pass the table's side, not its middle.
    GameObject* table = GameObject::Create("table");
    // Turned by 45 degrees, the table points a corner at the player. That corner lies at z = -0.3,
    // so the player at z = 0 meets the face on the positive side of it and is deflected towards
    // positive z.
    table->transform->SetPosition({3, 0.5f, -0.3f});
    table->transform->SetEulerAngles({0, 45, 0});
    table->AddComponent<BoxCollider>()->size = {2, 1, 2};
    Rigidbody* player = Player({0, 0, 0});
    // Holds the last z seen near x = 3, not a minimum. It starts at 0 so that a player who never
    // gets that far fails the final check.
    float minZ = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        player->velocity = {7, 0, 0};
        engine.Step(1.0f / 60.0f);
        // At speed 7 the player covers about 0.12 in a sixtieth of a second, so a window 0.2 wide
        // is not jumped over.
        if (std::fabs(player->Position().x - 3.0f) < 0.1f) minZ = player->Position().z;
    }
    // The table's corner on that side is at z = -0.3 + 1.41, about 1.11. A player clearing it has
    // its centre near 1.6, well above the limit.
    EXPECT_GT(minZ, 1.0f) << "passed the table on its far side (z > 0)";
}

TEST_F(PhysicsTest, FrozenAxesKeepABodyFromFallingOrBeingShovedSideways) {
    GameObject* floor = GameObject::Create("floor");
    // A box 1 high centred at -0.5 has its top at y = 0, so the player at -0.05 overlaps it by
    // 0.05.
    floor->transform->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {50, 1, 50};
    // Standing a little into the floor: with y frozen the floor cannot be
    // resolved, and must not push the player along the ground instead.
    Rigidbody* player = Player({1, -0.05f, 2});
    player->useGravity = true;
    engine.StepFrames(60, 1.0f / 60.0f);
    // Compared exactly, since neither gravity nor the overlap may move it at all, along the ground
    // or in height.
    EXPECT_EQ(player->Position(), Vector3(1, -0.05f, 2));

    Rigidbody* falling = Ball({10, 3, 10});
    falling->useGravity = true;
    // A fall of 2.5 units takes about 0.7 s, so 2 s leave time to settle. The ball then rests one
    // radius, 0.5, above the floor.
    engine.StepFrames(120, 1.0f / 60.0f);
    EXPECT_NEAR(falling->Position().y, 0.5f, 0.01f) << "rests on the floor";
    // Contact must also cancel the falling speed. Correcting the position alone would let gravity
    // build it up further with each step.
    EXPECT_NEAR(falling->velocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(falling->Position().x, 10.0f, 1e-4f);
}

// Shapes are derived again only when something they come from changed: the
// transform, a parent's, or the collider's own fields.
TEST_F(PhysicsTest, ColliderBoundsFollowTheirParentsAndTheirOwnFields) {
    GameObject* cart = GameObject::Create("cart");
    GameObject* load = GameObject::Create("load", cart->transform);
    load->transform->SetLocalPosition({0, 1, 0});
    auto* box = load->AddComponent<BoxCollider>();
    auto* ball = load->AddComponent<SphereCollider>();
    auto* pole = load->AddComponent<CapsuleCollider>();
    auto centreOf = [](const Collider* c) { return c->GetBounds().center; };
    auto near = [](Vector3 a, Vector3 b) { return (a - b).Magnitude() < 1e-4f; };
    EXPECT_TRUE(near(centreOf(box), {0, 1, 0}));

    // Only the parent moves and no step runs in between, so the bounds must notice a change higher
    // up the hierarchy when they are read.
    cart->transform->SetPosition({5, 0, 0});
    for (const Collider* c : {static_cast<const Collider*>(box), static_cast<const Collider*>(ball),
                              static_cast<const Collider*>(pole)})
        EXPECT_TRUE(near(centreOf(c), {5, 1, 0})) << c->GetBounds().center.ToString();

    box->size = {4, 2, 2};
    // Extents are half sizes, so a width of 4 reads as 2.
    EXPECT_NEAR(box->GetBounds().extents.x, 2.0f, 1e-4f);
    ball->radius = 3;
    EXPECT_NEAR(ball->GetBounds().extents.y, 3.0f, 1e-4f);
    pole->direction = CapsuleCollider::X;
    // Laid along x, the pole reaches half its height of 2 to each side.
    EXPECT_NEAR(pole->GetBounds().extents.x, 1.0f, 1e-4f);
    box->center = {0, 0, 1};
    EXPECT_TRUE(near(centreOf(box), {5, 1, 1}));
    // The parent's scale doubles the child's offset, the box's own centre and its size: y goes
    // from 1 to 2, z from 1 to 2 and the x extent from 2 to 4. The cart's own position stays at x
    // = 5.
    cart->transform->SetLocalScale({2, 2, 2});
    EXPECT_NEAR(box->GetBounds().extents.x, 4.0f, 1e-4f);
    EXPECT_TRUE(near(centreOf(box), {5, 2, 2}));
}

TEST_F(PhysicsTest, GravityIsOffUnlessAsked) {
    Rigidbody* floating = Ball({0, 3, 0});
    Rigidbody* falling = Ball({5, 3, 0});
    falling->useGravity = true;
    engine.StepFrames(50, 0.02f);
    EXPECT_EQ(floating->Position(), Vector3(0, 3, 0));
    // Fifty steps of v += g dt, y += v dt.
    EXPECT_NEAR(falling->Position().y, 3.0f - 9.81f * 0.02f * 0.02f * (50 * 51 / 2), 1e-3f);
}

struct ForceCase {
    ForceMode mode;
    float expectedVelocity;
};

// Serves both failure messages and test names, so the strings must be distinct and valid in an
// identifier.
const char* ForceModeName(ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            return "Force";
        case ForceMode::Acceleration:
            return "Acceleration";
        case ForceMode::Impulse:
            return "Impulse";
        case ForceMode::VelocityChange:
            return "VelocityChange";
    }
    return "Unknown";
}

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << ForceModeName(c.mode);
}

class PhysicsForceTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(PhysicsForceTest, AddForceAppliesAtTheNextStepByItsMode) {
    Rigidbody* body = Ball({0, 0, 0});
    body->mass = 2.0f;
    body->AddForce({4, 0, 0}, GetParam().mode);
    EXPECT_EQ(body->velocity, Vector3::zero()) << "not before the step";
    engine.Step(0.02f);
    EXPECT_NEAR(body->velocity.x, GetParam().expectedVelocity, 1e-5f);
    EXPECT_NEAR(body->Position().x, GetParam().expectedVelocity * 0.02f, 1e-5f);
    // A second step without a new AddForce must leave the velocity alone. An impulse that stayed
    // queued would show 4 here instead of 2.
    engine.Step(0.02f);
    EXPECT_NEAR(body->velocity.x, GetParam().expectedVelocity, 1e-5f) << "applied once";
}

// A force of 4 on mass 2 for one 0.02 s step: Force divides by mass and multiplies by time (0.04),
// Acceleration leaves out the mass (0.08), Impulse leaves out the time (2), VelocityChange leaves
// out both (4).
INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 4.0f / 2.0f * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 4.0f * 0.02f},
                                           ForceCase{ForceMode::Impulse, 4.0f / 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 4.0f}),
                         [](const auto& info) {
                             return std::string(ForceModeName(info.param.mode));
                         });

TEST_F(PhysicsTest, AKinematicBodyGoesWhereItIsMovedAndPushesDynamicOnes) {
    Rigidbody* pusher = Ball({0, 0, 0});
    pusher->isKinematic = true;
    pusher->velocity = {100, 0, 0};  // ignored: only moves put it anywhere
    pusher->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    Rigidbody* ball = Ball({1.5f, 0, 0});
    GameObject* wall = GameObject::Create("wall");
    wall->transform->SetPosition({-2, 0, 0});
    wall->AddComponent<BoxCollider>();

    engine.Step(0.02f);
    EXPECT_EQ(pusher->Position(), Vector3(0, 0, 0));

    pusher->MovePosition({1, 0, 0});
    EXPECT_EQ(pusher->Position(), Vector3(0, 0, 0)) << "moves at the step";
    engine.Step(0.02f);
    EXPECT_EQ(pusher->Position(), Vector3(1, 0, 0));
    // The centres are 0.5 apart after the move but the radii add up to 1, so the ball gives way by
    // the whole 0.5 and the pusher by nothing.
    EXPECT_NEAR(ball->Position().x, 2.0f, 1e-4f) << "pushed out to touching";

    // At -1.6 the ball reaches to -2.1, past the wall's centre at -2, so the two overlap for
    // certain.
    pusher->MovePosition({-1.6f, 0, 0});  // into the static wall
    engine.Step(0.02f);
    EXPECT_EQ(pusher->Position(), Vector3(-1.6f, 0, 0))
        << "static solids do not push kinematic bodies";
}

TEST_F(PhysicsTest, TwoDynamicBodiesShareTheSeparationByMass) {
    struct Case {
        float massA, massB;
        float moveA, moveB;
    };
    // Centres 0.8 apart with radii adding up to 1 overlap by 0.2. Each body takes the other's
    // share of the total mass: at 3:1 the heavy one moves 0.2 * 1/4 = 0.05 and the light one 0.15.
    for (const Case& c : {Case{1, 1, 0.1f, 0.1f}, Case{3, 1, 0.05f, 0.15f}}) {
        Rigidbody* a = Ball({0, 0, 0});
        Rigidbody* b = Ball({0.8f, 0, 0});
        a->mass = c.massA;
        b->mass = c.massB;
        engine.Step(0.02f);
        EXPECT_NEAR(a->Position().x, -c.moveA, 1e-4f) << c.massA << ":" << c.massB;
        EXPECT_NEAR(b->Position().x, 0.8f + c.moveB, 1e-4f) << c.massA << ":" << c.massB;
        // Both cases run in the same engine at the same place, so the first pair must be gone
        // before the second is made, or all four balls would push each other.
        engine::DestroyImmediate(a->gameObject);
        engine::DestroyImmediate(b->gameObject);
    }
}

TEST_F(PhysicsTest, BodiesOnIgnoredLayersPassThroughEachOther) {
    GameObject* wall = GameObject::Create("wall");
    wall->layer = 8;
    wall->transform->SetPosition({3, 0, 0});
    wall->AddComponent<BoxCollider>()->size = {1, 3, 10};
    Rigidbody* ghost = Ball({0, 0, 0});
    ghost->gameObject->layer = 9;
    Rigidbody* solid = Ball({0, 0, 5});
    engine::Physics::IgnoreLayerCollision(9, 8);
    // Set as (9, 8) and read as (8, 9): the order of the pair must not matter.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(8, 8));
    engine::Physics::IgnoreLayerCollision(5, 40);  // refused, changes nothing
    ghost->velocity = solid->velocity = {5, 0, 0};
    engine.StepFrames(60, 1.0f / 60.0f);
    // The wall spans x 2.5 to 3.5, so a ball of radius 0.5 is clear of it from 4.0 on. One second
    // at speed 5 brings the ghost to about 5.
    EXPECT_GT(ghost->Position().x, 4.5f);
    EXPECT_NEAR(solid->Position().x, 2.0f, 0.02f) << "layer 0 against 8 still collides";
}

TEST_F(PhysicsTest, ACopiedBodyStartsWithoutTheOriginalsPendingMoves) {
    Rigidbody* original = Ball({0, 0, 0});
    original->AddForce({10, 0, 0}, ForceMode::VelocityChange);
    original->MovePosition({50, 0, 0});
    // The copy has to be made before any step, while the force and the move are still waiting on
    // the original.
    auto* copy = engine::Instantiate(original, Vector3{0, 0, 10}, Quaternion::identity());
    engine.Step(0.02f);
    EXPECT_EQ(copy->Position(), Vector3(0, 0, 10));
    EXPECT_EQ(copy->velocity, Vector3::zero());
    // Exactly 50: the queued speed of 10 would add 0.2 in this step, but the requested position
    // decides where the body ends.
    EXPECT_EQ(original->Position(), Vector3(50, 0, 0));
}

}  // namespace
