/*
 * Builds small worlds of walkable floors and box obstacles, steps a real engine frame by frame and
 * checks where agents walk, how fast, which way they face and when their path ends. A destination
 * set on an agent is planned during the next step, so the cases step at least once before they
 * look at a path. Expected values are worked out by hand from the geometry: obstacles count as
 * grown by the agent radius of 0.5, while floors keep their full size. Parameterised suites share
 * one fixture and feed it layouts, paces, sample points, floor heights and disturbances.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/nav/WalkableArea.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshHit;
using engine::NavMeshObstacle;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::Vector3;
using engine::WalkableArea;

// One frame at 60 per second. An agent at the usual speed of 4 covers 4/60, about 0.067 units, in
// each such frame, the figure behind many expected distances below.
constexpr float kFrame = 1.0f / 60.0f;

// GoogleTest takes only letters, digits and underscores in a parameterised test's name, so "wall
// across the way" becomes "wall_across_the_way". Two case names in one suite must still differ
// after this. The cast is needed because isalnum is undefined for negative char values.
std::string CaseName(std::string n) {
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// A box footprint on the ground plane: centre, size and yaw in degrees.
struct Block {
    float x, z, sizeX, sizeZ, yaw = 0.0f;
};

// Ground-plane distance from p to the block (0 inside it).
float DistanceToBlock(const Block& b, Vector3 p) {
    const float a = -b.yaw * engine::Mathf::Deg2Rad;  // undo the turn
    const float dx = p.x - b.x, dz = p.z - b.z;
    // A yaw of +θ turns +z toward +x, so undoing it rotates the other way.
    const float lx = dx * std::cos(a) + dz * std::sin(a);
    const float lz = -dx * std::sin(a) + dz * std::cos(a);
    // In the block's own frame the distance is how far the point lies past the half size on each
    // axis, clamped at 0. For a 1 by 8 block at the origin and the point (-5, 0, 0), ox is 5 - 0.5
    // = 4.5 and oz is 0, so the result is 4.5.
    const float ox = std::max(std::fabs(lx) - b.sizeX * 0.5f, 0.0f);
    const float oz = std::max(std::fabs(lz) - b.sizeZ * 0.5f, 0.0f);
    return std::sqrt(ox * ox + oz * oz);
}

// Starts at the second corner, so a path of one corner or none has length 0.
float PathLength(const std::vector<Vector3>& corners) {
    float sum = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        sum += Vector3::Distance(corners[i - 1], corners[i]);
    return sum;
}

// GoogleTest builds a new fixture object for each test, so each one steps an engine of its own.
// The helpers return raw pointers that the cases never delete; objects that must go during a test
// are handed to engine::Destroy.
class NavMeshAgentTest : public ::testing::Test {
protected:
    Engine engine;

    // The centre's y becomes the floor's height. The floor is walkable right up to its edge,
    // without a margin for the agent radius, so a 10 by 10 floor at the origin can be walked to x
    // = 5 exactly.
    WalkableArea* Floor(Vector3 center, float sizeX, float sizeZ) {
        GameObject* go = GameObject::Create("floor");
        go->transform->SetPosition(center);
        auto* area = go->AddComponent<WalkableArea>();
        area->size = {sizeX, 0, sizeZ};
        return area;
    }
    NavMeshObstacle* Obstacle(const Block& b) {
        GameObject* go = GameObject::Create("obstacle");
        // The object is always put at y 0.5, whatever the floor's height. Cases with a floor at
        // height 1 or 2 still expect the box to block, so an obstacle acts by its footprint and
        // need not touch the floor.
        go->transform->SetPosition({b.x, 0.5f, b.z});
        go->transform->SetEulerAngles({0, b.yaw, 0});
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->size = {b.sizeX, 1, b.sizeZ};
        return o;
    }
    // Cases that test the gain in speed set acceleration again after this call.
    NavMeshAgent* Agent(Vector3 position, float speed = 4.0f) {
        GameObject* go = GameObject::Create("agent");
        go->transform->SetPosition(position);
        auto* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = speed;
        agent->acceleration = 0.0f;  // full speed at once, so times are exact
        return agent;
    }
};

struct DetourCase {
    const char* name;
    std::vector<Block> floors;  // sizes of the walkable rectangles (yaw unused)
    std::vector<Block> blocks;
    Vector3 from, to;
    float shortest;  // expected path length; 0 to only check it beats nothing
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it a failure would print the parameter as raw bytes.
void PrintTo(const DetourCase& c, std::ostream* os) {
    *os << c.name;
}

class NavMeshAgentDetourTest : public NavMeshAgentTest,
                               public ::testing::WithParamInterface<DetourCase> {};

// Walks a layout to the end and judges the path by what the agent did, not by the corners it
// reports: its clearance from the blocks, its end point, its length and its frame count.
TEST_P(NavMeshAgentDetourTest, WalksTheShortestWayAroundWithoutCuttingThrough) {
    const DetourCase& c = GetParam();
    for (const Block& f : c.floors) Floor({f.x, 0, f.z}, f.sizeX, f.sizeZ);
    for (const Block& b : c.blocks) Obstacle(b);
    NavMeshAgent* agent = Agent(c.from);
    ASSERT_TRUE(agent->SetDestination(c.to));

    float walked = 0.0f;
    Vector3 last = c.from;
    int frames = 0;
    // The loop has to step before it tests: the path is planned during the first step, so HasPath
    // is still false now and a plain while loop would end without walking. The limit of 2000
    // frames stops an agent that never arrives.
    do {
        engine.Step(kFrame);
        ++frames;
        const Vector3 p = agent->transform->Position();
        walked += Vector3::Distance(last, p);
        // Each step is a straight segment; check points along it too.
        for (float t = 0.0f; t <= 1.0f; t += 0.125f) {
            // Steps of 0.125 are exact in binary, so t reaches 1 and nine points are checked, both
            // ends included. At 0.067 units a frame they lie less than 0.01 apart, which catches a
            // corner cut between two frames.
            Vector3 q = Vector3::Lerp(last, p, t);
            for (const Block& b : c.blocks)
                ASSERT_GE(DistanceToBlock(b, q), NavMesh::AgentRadius() - 1e-3f)
                    << c.name << ": frame " << frames << " at " << q.ToString();
        }
        last = p;
    } while (agent->HasPath() && frames < 2000);

    const Vector3 end = agent->transform->Position();
    EXPECT_FLOAT_EQ(end.x, c.to.x) << c.name << ": arrives exactly";
    EXPECT_FLOAT_EQ(end.z, c.to.z) << c.name;
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    // The only length check for layouts whose shortest is 0. In the L-shaped one the straight line
    // is about 14.21 and the way around about 16.50, so the margin of 0.1 is easily met by a real
    // detour.
    EXPECT_GT(walked, Vector3::Distance(c.from, c.to) + 0.1f) << c.name << ": went around";
    if (c.shortest > 0.0f) {
        // The walked sum gathers rounding from each frame, so the tolerance grows with the path:
        // about 0.014 for a length of 14.04, which takes 14.04 / 0.0667, rounded up to 211 frames.
        EXPECT_NEAR(walked, c.shortest, 1e-3f * c.shortest) << c.name;
        // At 4 units per second, one frame of slack for the last partial step.
        EXPECT_NEAR(frames, std::ceil(c.shortest / (4.0f * kFrame)), 1.0f) << c.name;
    }
}

// Expected lengths add up the straight legs between grown corners. For the first wall, (-5, 0) to
// (-1, 4.5) is sqrt(16 + 20.25) = 6.02, then 2 along the wall's end and 6.02 down again, 14.04 in
// all. The gap layout climbs from z -3 to 2.5, hence 5.5 in place of 4.5. In the row of tables the
// gaps are 1 wide, which growing by 0.5 from both sides closes to no width.
INSTANTIATE_TEST_SUITE_P(
    Layouts, NavMeshAgentDetourTest,
    ::testing::Values(
        // Grown by 0.5: the wall blocks x -1..1, z -4.5..4.5.
        DetourCase{"wall across the way",
                   {{0, 0, 20, 20}},
                   {{0, 0, 1, 8}},
                   {-5, 0, 0},
                   {5, 0, 0},
                   2.0f * std::sqrt(16.0f + 4.5f * 4.5f) + 2.0f},
        DetourCase{"turned table",
                   {{0, 0, 20, 20}},
                   {{0, 0, 2, 2, 45}},
                   {-5, 0, 0.2f},
                   {5, 0, 0.2f},
                   0.0f},
        // Two walls leave a gap at z 2..4 (2.5..3.5 once grown), the only way.
        DetourCase{"through the gap between two walls",
                   {{0, 0, 20, 20}},
                   {{0, -4, 1, 12}, {0, 7.5f, 1, 7}},
                   {-5, 0, -3},
                   {5, 0, -3},
                   2.0f * std::sqrt(16.0f + 5.5f * 5.5f) + 2.0f},
        // An L of two strips: the corner at (-2, 2) is where their edges cross.
        DetourCase{"around the inside of an L-shaped floor",
                   {{-5, 0, 10, 4}, {0, 5, 4, 14}},
                   {},
                   {-9, 0, 0},
                   {0, 0, 11},
                   std::sqrt(49.0f + 4.0f) + std::sqrt(4.0f + 81.0f)},
        DetourCase{"a row of tables",
                   {{0, 0, 30, 30}},
                   {{-3, 0, 2, 2}, {0, 0, 2, 2}, {3, 0, 2, 2}, {0, 3, 8, 1}},
                   {0, 0, -6},
                   {0, 0, 6},
                   0.0f}),
    [](const auto& info) { return CaseName(info.param.name); });

// The expected distance is speed times scale times seconds, but at most the 8 units to the
// destination: speed 2 at scale 0.5 for 2 seconds gives 2, while speed 10 for 2 seconds would give
// 20 and is held at 8.
struct PaceCase {
    float speed;
    float timeScale;
    float seconds;
    float expectedDistance;
};

void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << "speed " << c.speed << " at time scale " << c.timeScale << " for " << c.seconds << " s";
}

class NavMeshAgentPaceTest : public NavMeshAgentTest,
                             public ::testing::WithParamInterface<PaceCase> {};

TEST_P(NavMeshAgentPaceTest, CoversSpeedTimesScaledTimeAndStopsOnTheDestination) {
    const PaceCase& c = GetParam();
    Floor({0, 0, 0}, 40, 40);
    engine::Time::timeScale = c.timeScale;
    NavMeshAgent* agent = Agent({-10, 0, 0}, c.speed);
    agent->SetDestination({-2, 0, 0});  // 8 away
    // The seconds given are unscaled, so each scale runs the same number of frames for the same
    // time and only the movement within a frame shrinks.
    engine.StepSeconds(c.seconds, kFrame);
    EXPECT_NEAR(agent->transform->Position().x, -10.0f + c.expectedDistance, 1e-4f);
    // The path ends only on arrival. At time scale 0 the agent stays put but still has its path,
    // so planning does not depend on game time passing.
    EXPECT_EQ(agent->HasPath(), c.expectedDistance < 8.0f);
}

INSTANTIATE_TEST_SUITE_P(Paces, NavMeshAgentPaceTest,
                         ::testing::Values(PaceCase{2, 1, 2, 4}, PaceCase{2, 0.5f, 2, 2},
                                           PaceCase{2, 0, 2, 0}, PaceCase{3, 1, 1, 3},
                                           PaceCase{10, 1, 2, 8}),
                         [](const auto& info) {
                             // The scale is written as a whole percentage because a name may not
                             // hold a decimal point, and a plain cast to int would turn 0.5 into
                             // 0. The third of these names starting at speed 2 reads
                             // "speed_2_scale_0_percent_for_2_s".
                             const PaceCase& c = info.param;
                             return "speed_" + std::to_string(static_cast<int>(c.speed)) +
                                    "_scale_" +
                                    std::to_string(static_cast<int>(c.timeScale * 100)) +
                                    "_percent_for_" + std::to_string(static_cast<int>(c.seconds)) +
                                    "_s";
                         });

TEST_F(NavMeshAgentTest, SpeedsUpByItsAcceleration) {
    Floor({0, 0, 0}, 40, 40);
    NavMeshAgent* agent = Agent({-10, 0, 0}, 4.0f);
    agent->acceleration = 4.0f;
    agent->SetDestination({10, 0, 0});
    // Speed is raised before the move, so the frames cover 1, 2, up to 60 parts of 4/3600, a sum
    // of 1830 parts or 2.033 units. Moving first would give 1.967, well outside the tolerance.
    engine.StepFrames(60, kFrame);
    // Each frame: speed += 4/60, then moves speed/60.
    EXPECT_NEAR(agent->transform->Position().x, -10.0f + 4.0f / 3600.0f * (60 * 61 / 2), 1e-3f);
    EXPECT_NEAR(agent->Velocity().Magnitude(), 4.0f, 1e-3f);
    engine.StepFrames(60, kFrame);
    EXPECT_NEAR(agent->Velocity().Magnitude(), 4.0f, 1e-3f) << "capped at speed";
}

TEST_F(NavMeshAgentTest, StopsStoppingDistanceShortAlongThePath) {
    Floor({0, 0, 0}, 40, 40);
    Obstacle({0, 0, 1, 8});
    NavMeshAgent* agent = Agent({-5, 0, 0});
    agent->stoppingDistance = 2.0f;
    agent->SetDestination({5, 0, 0});
    engine.Step(kFrame);
    // The first step both plans and walks one frame, so adding that frame back gives the whole
    // path length. It is about 14.04 here; the check against 12 at the end rules out the straight
    // 10 units through the wall.
    const float length = agent->RemainingDistance() + 4.0f * kFrame;
    engine.StepSeconds(10.0f, kFrame);
    EXPECT_FALSE(agent->HasPath());
    // RemainingDistance counts to the destination, not to the stopping point, and keeps its value
    // after the path has ended, so it reads 2 and not 0.
    EXPECT_NEAR(agent->RemainingDistance(), 2.0f, 1e-3f);
    EXPECT_EQ(agent->Velocity(), Vector3::zero());
    // Two units before the end of the last leg, which runs from the wall's
    // corner (1, 4.5) to the destination.
    const Vector3 corner{1, 0, 4.5f}, goal{5, 0, 0};
    // From the goal to the corner is (-4, 4.5), 6.02 long. Two units along that gives about (3.67,
    // 1.49).
    const Vector3 want = goal + (corner - goal).Normalized() * 2.0f;
    EXPECT_NEAR(agent->transform->Position().x, want.x, 1e-3f);
    // Both ways around the wall are equally long, so the agent may pass on either side. The size
    // of z is compared and its sign left open.
    EXPECT_NEAR(std::fabs(agent->transform->Position().z), want.z, 1e-3f);
    EXPECT_GT(length, 12.0f);
}

TEST_F(NavMeshAgentTest, APathIsPlannedAtTheNextStepAndCanBeHeldOrDropped) {
    Floor({0, 0, 0}, 40, 40);
    NavMeshAgent* agent = Agent({0, 0, 0});
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
    agent->SetDestination({0, 0, 12});
    EXPECT_TRUE(agent->PathPending());
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FLOAT_EQ(agent->RemainingDistance(), 12.0f) << "straight-line while pending";

    // One step plans the path and also walks its first frame: 12 - 0.067 leaves 11.933, and with
    // no acceleration to build up the velocity is already 4.
    engine.Step(kFrame);
    EXPECT_FALSE(agent->PathPending());
    EXPECT_TRUE(agent->HasPath());
    EXPECT_NEAR(agent->RemainingDistance(), 12.0f - 4.0f * kFrame, 1e-4f);
    EXPECT_NEAR(agent->Velocity().z, 4.0f, 1e-3f);

    agent->isStopped = true;
    const Vector3 held = agent->transform->Position();
    engine.StepFrames(30, kFrame);
    EXPECT_EQ(agent->transform->Position(), held);
    EXPECT_EQ(agent->Velocity(), Vector3::zero());
    EXPECT_TRUE(agent->HasPath()) << "stopping keeps the path";

    agent->isStopped = false;
    engine.StepFrames(30, kFrame);
    // Half a second at 4 units a second is 2 units. The agent resumes the kept path at full speed,
    // with no new destination set.
    EXPECT_NEAR(agent->transform->Position().z, held.z + 2.0f, 1e-3f);

    // Unlike isStopped, this gives the path up: nothing resumes and the remaining distance falls
    // to 0.
    agent->ResetPath();
    const Vector3 dropped = agent->transform->Position();
    engine.StepFrames(30, kFrame);
    EXPECT_EQ(agent->transform->Position(), dropped);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->RemainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, AnObstacleThatAppearsMovesOrGoesIsWalkedAroundAtOnce) {
    Floor({0, 0, 0}, 40, 40);
    NavMeshAgent* agent = Agent({-8, 0, 0});
    agent->SetDestination({8, 0, 0});
    engine.StepFrames(10, kFrame);
    EXPECT_NEAR(agent->RemainingDistance(), 16.0f - 10 * 4.0f * kFrame, 1e-3f);

    // A wall drops in ahead of it.
    NavMeshObstacle* wall = Obstacle({0, 0, 1, 8});
    const Block placed{0, 0, 1, 8};
    for (int frame = 0; frame < 30; ++frame) {
        engine.Step(kFrame);
        ASSERT_GE(DistanceToBlock(placed, agent->transform->Position()), 0.5f - 1e-3f);
    }
    // After 40 frames the agent has walked 2.67 units, so the sum is the length of the whole way.
    // The straight way is 16; anything above 16.5 shows that the path was planned again around the
    // wall.
    EXPECT_GT(agent->RemainingDistance() + 40 * 4.0f * kFrame, 16.5f) << "the detour is longer";

    // The wall slides to the side the agent is heading for.
    const float side = agent->transform->Position().z > 0 ? 1.0f : -1.0f;
    // The way to either side is equally long, so the side is read from the agent and not assumed.
    // The moved wall covers z 0 to 8 on that side, which makes the other side the shorter one.
    // After 2.67 units at most the agent is still at x -5.33 or less, so the wall does not land on
    // it.
    wall->transform->SetPosition({0, 0.5f, side * 4.0f});
    const Block moved{0, side * 4.0f, 1, 8};
    for (int frame = 0; frame < 20; ++frame) {
        engine.Step(kFrame);
        ASSERT_GE(DistanceToBlock(moved, agent->transform->Position()), 0.5f - 1e-3f);
    }

    // And goes away: the rest is a straight line.
    wall->SetEnabled(false);
    engine.Step(kFrame);
    const Vector3 p = agent->transform->Position();
    // A disabled obstacle stops blocking without being destroyed, and one step is enough for the
    // plan to become the straight line.
    EXPECT_NEAR(agent->RemainingDistance(), Vector3::Distance(p, {8, 0, 0}), 1e-3f);
    engine.StepSeconds(10.0f, kFrame);
    EXPECT_EQ(agent->transform->Position(), Vector3(8, 0, 0));
}

// The floor an agent walks is taken from the areas as they stand each frame,
// whether an area's own fields change or something above it moves.
TEST_F(NavMeshAgentTest, AFloorThatGrowsOrMovesIsWalkedAsItStandsNow) {
    struct Case {
        const char* name;
        std::function<void(WalkableArea*, GameObject* holder)> grow;
    };
    // Each change brings x = 15 onto the floor and keeps x = 5, where the agent stands by then, on
    // it. Size, outline and parent scale stretch the floor to x -20..20; the centre field shifts
    // it to 5..15, so that agent starts on one edge and ends on the other.
    const std::vector<Case> cases = {
        {"size field",
         [](WalkableArea* a, GameObject*) {
             a->size = {40, 0, 10};
         }},
        {"center field",
         [](WalkableArea* a, GameObject*) {
             a->center = {10, 0, 0};
         }},
        {"outline field",
         [](WalkableArea* a, GameObject*) {
             a->outline = {{-20, 0, -5}, {20, 0, -5}, {20, 0, 5}, {-20, 0, 5}};
         }},
        {"parent scaled",
         [](WalkableArea*, GameObject* holder) {
             holder->transform->SetLocalScale({4, 1, 1});
         }},
    };
    for (const auto& c : cases) {
        GameObject* holder = GameObject::Create("land");
        WalkableArea* floor = Floor({0, 0, 0}, 10, 10);
        floor->transform->SetParent(holder->transform);
        NavMeshAgent* agent = Agent({0, 0, 0});
        agent->SetDestination({15, 0, 0});
        // The destination lies 10 units beyond the floor, so the agent walks a partial path and
        // stops at the edge. Those 5 units take 1.25 seconds, and the 10 units of the second walk
        // take 2.5, both within the time given.
        engine.StepSeconds(3.0f, kFrame);
        EXPECT_NEAR(agent->transform->Position().x, 5.0f, 1e-3f) << c.name << ": the old edge";
        c.grow(floor, holder);
        agent->SetDestination({15, 0, 0});
        engine.StepSeconds(4.0f, kFrame);
        EXPECT_NEAR(agent->transform->Position().x, 15.0f, 1e-3f) << c.name << ": the new floor";
        // The floor must be gone before the next round. One that now reaches x = 20 would carry
        // the next agent past the edge at 5 where it is expected to stop.
        engine::Destroy(holder);
        engine::Destroy(agent->gameObject);
        engine.Step(kFrame);
    }
}

TEST_F(NavMeshAgentTest, MovedByHandItPlansAgainFromWhereItWasPut) {
    Floor({0, 0, 0}, 40, 40);
    Obstacle({0, 0, 1, 8});
    const Block wall{0, 0, 1, 8};
    NavMeshAgent* agent = Agent({-5, 0, -6});
    agent->SetDestination({5, 0, -6});  // straight under the wall's end
    engine.StepFrames(5, kFrame);
    agent->transform->SetPosition({-3, 0, 1});  // now the wall is in the way
    // Read after the move by hand, so the jump itself is not checked as if it had been walked.
    Vector3 last = agent->transform->Position();
    // The shortest way from (-3, 1) leads under the wall's lower end at z -4.5 and is about 12.1
    // units long, some 182 frames, so 300 leave room to arrive.
    for (int frame = 0; frame < 300 && agent->HasPath(); ++frame) {
        engine.Step(kFrame);
        const Vector3 p = agent->transform->Position();
        for (float t = 0.0f; t <= 1.0f; t += 0.125f)
            ASSERT_GE(DistanceToBlock(wall, Vector3::Lerp(last, p, t)), 0.5f - 1e-3f);
        last = p;
    }
    EXPECT_EQ(agent->transform->Position(), Vector3(5, 0, -6));
}

// An agent that stood idle, whether game time ran or not, and was moved by
// hand meanwhile sets off from where it was put, building its speed up from
// standing again.
TEST_F(NavMeshAgentTest, AfterStandingIdleItSetsOffFromWhereItStandsAtNoSpeed) {
    Floor({0, 0, 0}, 40, 40);
    NavMeshAgent* agent = Agent({-10, 0, 0});
    agent->acceleration = 6.0f;
    for (const float idleTimeScale : {1.0f, 0.0f}) {
        const Vector3 from = agent->transform->Position();
        agent->SetDestination(from + Vector3{3, 0, 0});
        // PathPending is needed for the first pass, since HasPath turns true only once a step has
        // planned the path.
        for (int frame = 0; frame < 300 && (agent->HasPath() || agent->PathPending()); ++frame)
            engine.Step(kFrame);
        ASSERT_FALSE(agent->HasPath()) << "at time scale " << idleTimeScale;
        engine::Time::timeScale = idleTimeScale;
        engine.StepFrames(3, kFrame);
        const Vector3 put = agent->transform->Position() + Vector3{0, 0, 4};
        agent->transform->SetPosition(put);
        // An agent without a path must neither walk back to where it last stood nor report the
        // move by hand as velocity.
        engine.StepFrames(3, kFrame);
        EXPECT_EQ(agent->transform->Position(), put) << "at time scale " << idleTimeScale;
        EXPECT_EQ(agent->Velocity(), Vector3::zero()) << "at time scale " << idleTimeScale;
        // Game time has to run again before the step, or the round at scale 0 would move by
        // nothing and miss the expected first step.
        engine::Time::timeScale = 1.0f;
        agent->SetDestination(put + Vector3{0, 0, 5});
        engine.Step(kFrame);
        // From standing, one frame raises the speed to 6/60 = 0.1 and moves 0.1/60, about 0.0017
        // units. Had the speed of 4 from the earlier walk been kept, the step would be 0.067, far
        // outside the tolerance of 1e-5.
        const float firstStep = 6.0f * kFrame * kFrame;
        EXPECT_NEAR(agent->transform->Position().z, put.z + firstStep, 1e-5f)
            << "at time scale " << idleTimeScale;
        EXPECT_NEAR(agent->transform->Position().x, put.x, 1e-5f)
            << "at time scale " << idleTimeScale;
    }
}

// Agents that stand idle beside walking ones, while agents come and go:
// each walker keeps walking, and each idler sets off once sent.
TEST_F(NavMeshAgentTest, WalkersKeepWalkingAndIdlersSetOffWhileAgentsComeAndGo) {
    Floor({0, 0, 0}, 40, 40);
    // The walker is created between the two idlers, so the changes below touch an agent made
    // before it, one made after it and a new one.
    NavMeshAgent* idleFirst = Agent({-10, 0, -6});
    NavMeshAgent* walker = Agent({-10, 0, 0});
    NavMeshAgent* idleLast = Agent({-10, 0, 6});
    walker->SetDestination({10, 0, 0});
    engine.StepFrames(10, kFrame);
    ASSERT_TRUE(walker->HasPath());
    for (const char* change :
         {"the first idler goes", "an agent comes", "an agent is switched off and on"}) {
        const std::string what = change;
        if (what == "the first idler goes") {
            engine::Destroy(idleFirst->gameObject);
        } else if (what == "an agent comes") {
            Agent({-10, 0, -12});
        } else {
            idleLast->SetEnabled(false);
            engine.Step(kFrame);
            idleLast->SetEnabled(true);
        }
        engine.Step(kFrame);
        // Measured one step after the change, so the five frames that follow must each give a full
        // 0.067 units, 0.333 in all. A single missed frame fails the check.
        const float before = walker->transform->Position().x;
        engine.StepFrames(5, kFrame);
        EXPECT_NEAR(walker->transform->Position().x, before + 5 * 4.0f * kFrame, 1e-4f)
            << "after " << what;
    }
    idleLast->SetDestination({-4, 0, 6});
    // 400 frames at speed 4 allow 26.7 units, enough for the idler's 6 and for whatever is left of
    // the walker's 20.
    engine.StepFrames(400, kFrame);
    EXPECT_EQ(idleLast->transform->Position(), Vector3(-4, 0, 6));
    EXPECT_EQ(walker->transform->Position(), Vector3(10, 0, 0));
}

TEST_F(NavMeshAgentTest, AnUnreachableDestinationGivesAPartialPathToTheNearestReachablePoint) {
    Floor({0, 0, 0}, 40, 40);
    // A closed pen of four walls; grown, they leave x 5..7, z -1..1 free
    // inside and keep the agent out of x 3..9, z -3..3.
    for (const Block& b :
         {Block{6, 2, 5, 1}, Block{6, -2, 5, 1}, Block{4, 0, 1, 5}, Block{8, 0, 1, 5}})
        Obstacle(b);
    NavMeshAgent* agent = Agent({-4, 0, 4});
    // From (5.5, 0.3) the free ground outside is 2.5 away at x = 3, against 2.7 at z = 3, 3.3 at z
    // = -3 and 3.5 at x = 9. The agent therefore ends at (3, 0.3). The small free space inside is
    // walkable but cannot be reached.
    agent->SetDestination({5.5f, 0, 0.3f});  // inside, nearest the pen's left side
    engine.StepSeconds(6.0f, kFrame);
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathPartial);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_NEAR(agent->transform->Position().x, 3.0f, 1e-3f) << "outside the left wall";
    EXPECT_NEAR(agent->transform->Position().z, 0.3f, 1e-3f);
}

// When found is false the position is not compared, so such a case leaves it empty.
struct SampleCase {
    const char* name;
    Vector3 point;
    float maxDistance;
    bool found;
    Vector3 position;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.name;
}

class NavMeshSampleTest : public NavMeshAgentTest,
                          public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavMeshSampleTest, FindsTheNearestWalkablePointWithinTheDistance) {
    // Floor x, z in -5..5 at height 1; a box at (2, 2) blocks 1..3 once grown;
    // another straddles the edge at x = 5 and blocks x 4..6, z -1..1.
    Floor({0, 1, 0}, 10, 10);
    Obstacle({2, 2, 1, 1});
    Obstacle({5, 0, 1, 1});
    const SampleCase& c = GetParam();
    NavMeshHit hit;
    ASSERT_EQ(NavMesh::SamplePosition(c.point, c.maxDistance, &hit), c.found) << c.name;
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) return;
    EXPECT_NEAR(hit.position.x, c.position.x, 1e-4f) << c.name;
    EXPECT_NEAR(hit.position.y, c.position.y, 1e-4f) << c.name;
    EXPECT_NEAR(hit.position.z, c.position.z, 1e-4f) << c.name;
    // The reported distance includes height, though the limit does not: the point 3 units above
    // the floor is found with a limit of 0.1, and its distance is 3.
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.point, c.position), 1e-4f);
}

// A point inside a box goes to the nearest side: (2, 2.2) is 0.8 from z = 3 and 1 from the others
// nearest it. "too far" lies 3 from the edge, just over its limit of 2.9. In the last case the
// closest edge point, (5, 0.5), is blocked by the edge box, so the answer is where the box's side
// crosses the floor's edge, at (5, 1).
INSTANTIATE_TEST_SUITE_P(
    Points, NavMeshSampleTest,
    ::testing::Values(
        SampleCase{"on the floor", {-1, 1, -2}, 0.1f, true, {-1, 1, -2}},
        SampleCase{"above the floor", {-1, 4, -2}, 0.1f, true, {-1, 1, -2}},
        SampleCase{"inside a box", {2, 1, 2.2f}, 10, true, {2, 1, 3}},
        SampleCase{"beside the floor", {8, 1, 3}, 10, true, {5, 1, 3}},
        SampleCase{"off a corner", {7, 1, 7}, 10, true, {5, 1, 5}},
        SampleCase{"too far", {8, 1, 3}, 2.9f, false, {}},
        SampleCase{"unlimited", {100, 1, -100}, NavMesh::kInfinity, true, {5, 1, -5}},
        SampleCase{"inside the box on the edge", {4.5f, 1, 0.2f}, 10, true, {4, 1, 0.2f}},
        SampleCase{"where the edge box meets the edge", {7, 1, 0.5f}, 10, true, {5, 1, 1}}),
    [](const auto& info) { return CaseName(info.param.name); });

struct HeightCase {
    const char* name;
    Vector3 point;
    Vector3 position;  // the walkable point found, at its floor's height
};

void PrintTo(const HeightCase& c, std::ostream* os) {
    *os << c.name;
}

class NavMeshHeightTest : public NavMeshAgentTest,
                          public ::testing::WithParamInterface<HeightCase> {};

// Two floors side by side, the lower laid first: a point takes the height of
// the first floor that holds it, one on an edge counting as held.
TEST_P(NavMeshHeightTest, APointStandsOnTheFirstFloorThatHoldsIt) {
    // The order of these two calls matters. The floors cover x -5..5 at height 0 and x 5..15 at
    // height 2, so both hold x = 5, and the one laid first decides the height there.
    Floor({0, 0, 0}, 10, 10);
    Floor({10, 2, 0}, 10, 10);
    const HeightCase& c = GetParam();
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(c.point, NavMesh::kInfinity, &hit));
    EXPECT_NEAR(hit.position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(hit.position.y, c.position.y, 1e-4f);
    EXPECT_NEAR(hit.position.z, c.position.z, 1e-4f);
}

// The points' own heights are set away from the expected ones, such as y 5 over the floor at 0, to
// show that a point's height plays no part in which floor is chosen.
INSTANTIATE_TEST_SUITE_P(
    Points, NavMeshHeightTest,
    ::testing::Values(HeightCase{"on the lower floor", {-2, 5, 1}, {-2, 0, 1}},
                      HeightCase{"on the upper floor", {12, 0, 1}, {12, 2, 1}},
                      HeightCase{"on the edge they share", {5, 1, 3}, {5, 0, 3}},
                      HeightCase{"on the upper floor's far edge", {15, 0, -2}, {15, 2, -2}},
                      HeightCase{"on the lower floor's near corner", {-5, 3, -5}, {-5, 0, -5}},
                      HeightCase{"beside the upper floor", {18, 0, 4}, {15, 2, 4}},
                      HeightCase{"beside the lower floor", {-9, 4, 0}, {-5, 0, 0}}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(NavMeshAgentTest, WithoutAWalkableAreaNothingIsFoundAndAgentsStay) {
    engine::LogCapture log;
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, NavMesh::kInfinity, &hit));
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 0}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    NavMeshAgent* agent = Agent({0, 0, 0});
    // The destination is accepted although there is no floor. The failure shows only after a step
    // has tried to plan, as PathInvalid with nothing pending.
    EXPECT_TRUE(agent->SetDestination({5, 0, 0}));
    engine.StepFrames(10, kFrame);
    EXPECT_EQ(agent->transform->Position(), Vector3::zero());
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathInvalid);
    // One line after two direct queries and ten frames: the lack of a floor is reported once and
    // not on each frame.
    EXPECT_EQ(log.Count("found no walkable area"), 1);

    // A floor that appears later is used.
    Floor({0, 0, 0}, 20, 20);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 0.1f, &hit));
    // The failed request is not taken up again by the case, so the destination is set anew. Five
    // units take 1.25 of the 2 seconds.
    agent->SetDestination({5, 0, 0});
    engine.StepSeconds(2.0f, kFrame);
    EXPECT_EQ(agent->transform->Position(), Vector3(5, 0, 0));
}

TEST_F(NavMeshAgentTest, ADisabledAgentTakesNoDestinationAndLosesItsPath) {
    Floor({0, 0, 0}, 40, 40);
    NavMeshAgent* agent = Agent({0, 0, 0});
    agent->SetDestination({10, 0, 0});
    engine.StepFrames(10, kFrame);
    agent->SetEnabled(false);
    // Disabling drops the path at once, with no step in between.
    EXPECT_FALSE(agent->HasPath());
    const Vector3 at = agent->transform->Position();
    engine.StepFrames(10, kFrame);
    EXPECT_EQ(agent->transform->Position(), at);
    {
        engine::LogCapture log;
        // A refusal is told in two ways, by the result and by a log line. The capture lives only
        // in this block, so just this call's output is searched.
        EXPECT_FALSE(agent->SetDestination({-10, 0, 0}));
        EXPECT_TRUE(log.Contains("active and enabled"));
    }
    agent->SetEnabled(true);
    engine.StepFrames(10, kFrame);
    EXPECT_EQ(agent->transform->Position(), at) << "re-enabled without a path";
    agent->SetDestination({-10, 0, 0});
    engine.StepFrames(10, kFrame);
    EXPECT_LT(agent->transform->Position().x, at.x);
}

TEST_F(NavMeshAgentTest, WarpPlacesTheAgentOnTheAreaOrRefuses) {
    Floor({0, 2, 0}, 10, 10);
    Obstacle({0, 0, 6, 6});  // blocks -3.5..3.5
    NavMeshAgent* agent = Agent({-4.5f, 2, -4.5f});
    agent->SetDestination({4.5f, 2, 4.5f});
    engine.Step(kFrame);
    // The y given is ignored in favour of the floor's height, so 0 becomes 2. The path set before
    // is dropped by the warp.
    EXPECT_TRUE(agent->Warp({4, 0, -4}));
    EXPECT_EQ(agent->transform->Position(), Vector3(4, 2, -4)) << "at the area's height";
    EXPECT_FALSE(agent->HasPath());
    // Half a unit off the floor is close enough to be pulled onto the edge, while 3.5 units, tried
    // next, is refused and leaves the agent where it was.
    EXPECT_TRUE(agent->Warp({5.5f, 2, -4}));
    EXPECT_EQ(agent->transform->Position(), Vector3(5, 2, -4)) << "onto the edge";
    EXPECT_FALSE(agent->Warp({0, 2, 0})) << "the middle of the box is 3.5 from walkable ground";
    EXPECT_EQ(agent->transform->Position(), Vector3(5, 2, -4));
    EXPECT_TRUE(agent->IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, ItTurnsTowardWhereItWalksAtItsAngularSpeed) {
    Floor({0, 0, 0}, 40, 40);
    NavMeshAgent* turning = Agent({0, 0, 0});
    NavMeshAgent* fixed = Agent({5, 0, 0});
    fixed->updateRotation = false;
    turning->SetDestination({0, 0, -15});  // behind it: a half turn
    fixed->SetDestination({5, 0, -15});
    engine.StepSeconds(0.5f, kFrame);
    // 60 degrees in half a second is 120 a second, so the half turn takes 1.5 of the 2 seconds
    // stepped in all. Only the angle is compared, since a half turn may go either way round. The
    // 15 units take 3.75 seconds, so both agents are still walking when they are checked.
    EXPECT_NEAR(
        engine::Quaternion::Angle(turning->transform->Rotation(), engine::Quaternion::identity()),
        60.0f, 1.0f);
    engine.StepSeconds(1.5f, kFrame);
    EXPECT_NEAR(turning->transform->Forward().z, -1.0f, 1e-3f);
    EXPECT_EQ(fixed->transform->Rotation(), engine::Quaternion::identity());
}

TEST_F(NavMeshAgentTest, CalculatePathGivesTheCornersOfTheShortestWay) {
    Floor({0, 0, 0}, 20, 20);
    Obstacle({0, -2, 1, 12});  // grown: x -1..1, z -8.5..4.5; the way round is z = 4.5
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, &path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_EQ(path.corners.size(), 4u);
    EXPECT_EQ(path.corners[0], Vector3(-5, 0, 0));
    EXPECT_EQ(path.corners[1], Vector3(-1, 0, 4.5f));
    EXPECT_EQ(path.corners[2], Vector3(1, 0, 4.5f));
    EXPECT_EQ(path.corners[3], Vector3(5, 0, 0));
    EXPECT_NEAR(PathLength(path.corners), 2.0f * std::sqrt(16.0f + 4.5f * 4.5f) + 2.0f, 1e-4f);

    // The wall's side at 0.5 and its end at z 4 now grow by 1 and not by 0.5, which moves the
    // first corner from (-1, 4.5) to (-1.5, 5).
    NavMesh::SetAgentRadius(1.0f);  // a wider agent keeps further off
    ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, &path));
    ASSERT_EQ(path.corners.size(), 4u);
    EXPECT_EQ(path.corners[1], Vector3(-1.5f, 0, 5));
}

TEST_F(NavMeshAgentTest, AnAgentOffTheAreaWalksOntoItFirst) {
    Floor({0, 0, 0}, 10, 10);
    NavMeshAgent* agent = Agent({-8, 0, 0});
    EXPECT_FALSE(agent->IsOnNavMesh());
    agent->SetDestination({0, 0, 0});
    engine.Step(kFrame);
    std::vector<Vector3> corners = agent->PathCorners();
    ASSERT_GE(corners.size(), 2u);
    // The first corner follows the agent's current position. A jump onto the floor would put it at
    // the edge, x -5, and not at -7.933.
    EXPECT_NEAR(corners.front().x, -8.0f + 4.0f * kFrame, 1e-4f) << "walks, no jump";
    engine.StepSeconds(3.0f, kFrame);
    EXPECT_EQ(agent->transform->Position(), Vector3::zero());
}

// An agent that already faces its way along a straight leg keeps its turn
// from frame to frame; whatever turns it meanwhile must be turned back from.
struct TurnCase {
    std::string name;
    bool carried;  // the agent's object sits on a carrier object
    // Receives both transforms and the agent, so a case can turn the agent, turn what carries it
    // or change its angular speed.
    std::function<void(engine::Transform* agent, engine::Transform* carrier, NavMeshAgent*)>
        disturb;
};
std::ostream& operator<<(std::ostream& os, const TurnCase& c) {
    return os << c.name;
}

class NavMeshAgentTurnTest : public NavMeshAgentTest,
                             public ::testing::WithParamInterface<TurnCase> {};

TEST_P(NavMeshAgentTurnTest, TurnsBackFromWhereItWasTurnedMidLeg) {
    using engine::Quaternion;
    const TurnCase& c = GetParam();
    Floor({0, 0, 0}, 40, 40);
    GameObject* carrier = GameObject::Create("carrier");
    GameObject* go = GameObject::Create("agent", c.carried ? carrier->transform : nullptr);
    go->transform->SetPosition({-10, 0, 0});
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 4.0f;
    agent->acceleration = 0.0f;
    agent->SetDestination({15, 0, 0});
    // Turning from +z to +x is 90 degrees, which takes 0.75 seconds at 120 a second. After one
    // second the agent faces its way with most of the 25 units still ahead.
    engine.StepSeconds(1.0f, kFrame);
    engine::Transform* t = go->transform;
    ASSERT_NEAR(t->Forward().x, 1.0f, 1e-4f) << "faces its way before the disturbance";

    for (int frame = 0; frame < 3; ++frame) {
        // Frame 0 runs undisturbed as a baseline, and frames 1 and 2 must both turn back. The
        // rotation and position are read after this line, because turning a carrier also swings
        // the position of what sits on it, and that must not count as walking.
        if (frame == 1) c.disturb(t, carrier->transform, agent);
        const Quaternion from = t->Rotation();
        const Vector3 before = t->Position();
        engine.Step(kFrame);
        const Vector3 after = t->Position();
        const Vector3 flat{after.x - before.x, 0.0f, after.z - before.z};
        ASSERT_GT(flat.SqrMagnitude(), 0.0f) << "still walking";
        // The expected turn is rebuilt from the ground actually covered in the frame, with height
        // left out: at most 2 degrees a frame at 120 a second, or 1.5 once slowed to 90.
        const Quaternion expected =
            Quaternion::RotateTowards(from, Quaternion::LookRotation(flat.Normalized()),
                                      agent->angularSpeed * engine::Time::deltaTime);
        EXPECT_LT(Quaternion::Angle(t->Rotation(), expected), 0.2f) << "frame " << frame;
        if (frame > 0) {
            // The tolerance above would let a very small turn pass, so this asks for a real one.
            // Both 2 and 1.5 degrees are well over 0.5.
            EXPECT_GT(Quaternion::Angle(t->Rotation(), from), 0.5f) << "turned, frame " << frame;
        }
    }
}

// Facing +x is a yaw of 90, so yaws of 200, 30 and 40 start 110, 60 and 50 degrees off. None can
// be made good in two frames, so the agent is still turning each time it is checked.
INSTANTIATE_TEST_SUITE_P(
    Disturbances, NavMeshAgentTurnTest,
    ::testing::Values(TurnCase{"turned by hand", false,
                               [](engine::Transform* t, engine::Transform*, NavMeshAgent*) {
                                   t->SetEulerAngles({0, 200, 0});
                               }},
                      TurnCase{"turned by hand on a carrier", true,
                               [](engine::Transform* t, engine::Transform*, NavMeshAgent*) {
                                   t->SetEulerAngles({0, 30, 0});
                               }},
                      TurnCase{"its carrier turned", true,
                               [](engine::Transform*, engine::Transform* carrier, NavMeshAgent*) {
                                   carrier->SetEulerAngles({0, 60, 0});
                               }},
                      TurnCase{"turned by hand and slowed", false,
                               [](engine::Transform* t, engine::Transform*, NavMeshAgent* agent) {
                                   t->SetEulerAngles({0, 40, 0});
                                   agent->angularSpeed = 90.0f;
                               }}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return CaseName(info.param.name); });

}  // namespace
