/*
 * Checks single tweens on a running engine: the values that the kinds of tween produce, easing,
 * loops, delays and time scale, control through handles, and what happens when targets, tweens or
 * the engine itself go away. A test starts a tween on an object or on a captured variable, steps
 * frames, and compares the value with one worked out by hand, usually under linear ease. Table
 * tests share one engine between their rows, so a row destroys its objects or lets its tweens end
 * before the next begins. The lifetime tests count the owners of a shared token captured by
 * callbacks to learn when a tween has let go of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AnimationCurve.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Quaternion;
using engine::RotateMode;
using engine::Transform;
namespace Tween = engine::Tween;
using engine::TweenHandle;
using engine::TweenSystem;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

// Compares axis by axis, so a failure shows which one is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A component whose field a value tween writes, to show a dead target is never written.
class Gauge : public engine::Component {
public:
    float value = 0.0f;
};

class TweenTest : public ::testing::Test {
protected:
    // A fixed seed makes the random path of a shake the same on each run.
    void SetUp() override { engine::Random::InitState(7); }
    // Steps on from the present moment, so successive calls add up.
    void Seconds(float s) { engine.StepSeconds(s, kFrame); }
    TweenSystem& System() { return engine.GetSystem<TweenSystem>(); }

    // The fixture is built anew for each test, so a check that no tween is active sees just the
    // tweens of its own test.
    engine::Engine engine;
};

// ---- Kinds ----

struct KindCase {
    std::string name;
    // Starts the tween and leaves the ease alone; the test sets linear ease on what is returned.
    std::function<TweenHandle(Transform*)> start;
    std::function<Vector3(Transform*)> read;
    // Times must rise, and the last must be the full length of the tween, since the test expects
    // completion right after it.
    std::vector<std::pair<float, Vector3>> samples;  // seconds since the start, value
};

Vector3 World(Transform* t) {
    return t->Position();
}
Vector3 Local(Transform* t) {
    return t->LocalPosition();
}
Vector3 ScaleOf(Transform* t) {
    return t->LocalScale();
}
// Turns are compared by the direction faced, which avoids the several sets of angles that describe
// one rotation. A roll about that direction would go unseen; the rows here turn about y.
Vector3 Facing(Transform* t) {
    return t->Forward();
}

// Sine and cosine of 45 degrees, the two components of a direction halfway through a right-angle
// turn.
const float kDiag = 0.70710678f;

// The object starts at world (11, 2, 3) with scale 1, facing +z, and the tweens last 1 s. Under
// linear ease the sample at 0.5 is therefore the midpoint between start and target.
std::vector<KindCase> KindCases() {
    // The tweened object sits at local (1, 2, 3) under a parent at (10, 0, 0).
    return {
        {"move (world)",
         [](Transform* t) {
             // Read in world space: from x 11 to 13 the middle is 12, and from z 3 to -1 it is 1.
             return Tween::Move(t, {13, 2, -1}, 1);
         },
         World,
         {{0.5f, {12, 2, 1}}, {1.0f, {13, 2, -1}}}},
        {"move local",
         [](Transform* t) {
             // The target is relative to the parent, whose offset of 10 must not enter: x goes
             // from 1 to 3.
             return Tween::MoveLocal(t, {3, 2, -1}, 1);
         },
         Local,
         {{0.5f, {2, 2, 1}}, {1.0f, {3, 2, -1}}}},
        {"move x leaves y and z",
         [](Transform* t) { return Tween::MoveX(t, 15, 1); },
         World,
         {{0.5f, {13, 2, 3}}, {1.0f, {15, 2, 3}}}},
        {"move local z",
         [](Transform* t) { return Tween::MoveLocalZ(t, 5, 1); },
         Local,
         {{0.5f, {1, 2, 4}}, {1.0f, {1, 2, 5}}}},
        {"scale uniform",
         [](Transform* t) { return Tween::Scale(t, 3.0f, 1); },
         ScaleOf,
         {{0.5f, {2, 2, 2}}, {1.0f, {3, 3, 3}}}},
        {"scale y",
         [](Transform* t) { return Tween::ScaleY(t, 5, 1); },
         ScaleOf,
         {{0.5f, {1, 3, 1}}, {1.0f, {1, 5, 1}}}},
        // One hop: `power` above the straight line at the middle.
        {"jump once",
         [](Transform* t) {
             // The height follows a parabola: a quarter of the way along it is 4 * 0.25 * 0.75 =
             // 0.75 of the power, 1.5 above y 2.
             return Tween::Jump(t, {13, 2, 3}, 2, 1, 1);
         },
         World,
         {{0.25f, {11.5f, 3.5f, 3}}, {0.5f, {12, 4, 3}}, {1.0f, {13, 2, 3}}}},
        {"jump twice lands between hops",
         [](Transform* t) {
             // A hop now takes half a second, so 0.25 is the top of the first at 2 + 2 = 4, and at
             // 0.5 the object touches the line again.
             return Tween::Jump(t, {13, 2, 3}, 2, 2, 1);
         },
         World,
         {{0.25f, {11.5f, 4, 3}}, {0.5f, {12, 2, 3}}, {1.0f, {13, 2, 3}}}},
        {"rotate the short way",
         [](Transform* t) {
             // 270 degrees is reached by turning -90, so the middle faces -45 degrees. The long
             // way round would face 135 degrees there, with both signs swapped.
             return Tween::Rotate(t, {0, 270, 0}, 1);
         },
         Facing,
         {{0.5f, {-std::sin(0.785398f), 0, kDiag}}, {1.0f, {-1, 0, 0}}}},
        {"rotate beyond 360",
         [](Transform* t) {
             // Two full turns in a second give half a turn per quarter second. The shortest path
             // to 720 degrees would be no movement.
             return Tween::RotateLocal(t, {0, 720, 0}, 1, RotateMode::Beyond360);
         },
         Facing,
         {{0.25f, {0, 0, -1}}, {0.5f, {0, 0, 1}}, {0.75f, {0, 0, -1}}, {1.0f, {0, 0, 1}}}},
        {"rotate by adding",
         [](Transform* t) {
             // The start faces 90 degrees and 90 more are added, so the middle is 135 degrees and
             // the end 180. Taken as a target instead, the same angles would leave the object
             // still.
             t->SetLocalRotation(Quaternion::Euler(0, 90, 0));
             return Tween::RotateLocal(t, {0, 90, 0}, 1, RotateMode::AddLocal);
         },
         Facing,
         {{0.5f, {kDiag, 0, -kDiag}}, {1.0f, {0, 0, -1}}}},
        {"look at",
         [](Transform* t) {
             // The point lies straight along +x from the object's world position (11, 2, 3), which
             // makes this a turn of 90 degrees.
             return Tween::LookAt(t, {21, 2, 3}, 1);
         },
         Facing,
         {{0.5f, {kDiag, 0, kDiag}}, {1.0f, {1, 0, 0}}}},
        // One swing: the crest at a quarter reaches the punch, then back to rest.
        {"punch scale",
         [](Transform* t) {
             return Tween::PunchScale(t, {1, 1, 1}, 1, 1, 1);
         },
         ScaleOf,
         {{0.25f, {2, 2, 2}}, {1.0f, {1, 1, 1}}}},
        {"punch position",
         [](Transform* t) {
             // The crest adds the punch of 4 to the resting y of 2.
             return Tween::PunchPosition(t, {0, 4, 0}, 1, 1, 1);
         },
         Local,
         {{0.25f, {1, 6, 3}}, {1.0f, {1, 2, 3}}}},
        {"shake ends at rest",
         [](Transform* t) { return Tween::ShakePosition(t, 1, 3.0f); },
         Local,
         {{1.0f, {1, 2, 3}}}},
        {"value vector",
         [](Transform* t) {
             // From scale (1, 1, 1) to (5, 1, -1) the middle is (3, 1, 0). The last argument names
             // the target that the tween belongs to.
             return Tween::Vector([t] { return t->LocalScale(); },
                                  [t](Vector3 v) { t->SetLocalScale(v); }, {5, 1, -1}, 1, t);
         },
         ScaleOf,
         {{0.5f, {3, 1, 0}}, {1.0f, {5, 1, -1}}}},
    };
}

// Gives a row its own parent and child, plays the tween from sample to sample, and expects it to
// be finished after the last.
TEST_F(TweenTest, EachKindMovesItsValueAndEndsOnTheTarget) {
    for (const KindCase& c : KindCases()) {
        GameObject* parent = GameObject::Create("parent");
        parent->transform->SetPosition({10, 0, 0});
        GameObject* go = GameObject::Create("tweened", parent->transform);
        Transform* t = go->transform;
        // Placed before the tween starts, because the expected values count from here.
        t->SetLocalPosition({1, 2, 3});
        TweenHandle tween = c.start(t).SetEase(Ease::Linear);
        ASSERT_TRUE(tween.IsActive()) << c.name;
        float now = 0.0f;
        for (auto [at, expected] : c.samples) {
            // Sample times count from the start, so just the difference to the previous one is
            // stepped.
            Seconds(at - now);
            now = at;
            ExpectNear(c.read(t), expected, 2e-3f, c.name + " at " + std::to_string(at));
        }
        EXPECT_FALSE(tween.IsActive()) << c.name;
        EXPECT_TRUE(tween.IsComplete()) << c.name;
        // Takes the child along at once, leaving nothing of this row for the next.
        engine::DestroyImmediate(parent);
    }
}

TEST_F(TweenTest, ValueTweensOfEachType) {
    float f = 2.0f;
    int i = 0;
    engine::Vector2 v{0, 0};
    engine::Color color = engine::Color::black();
    Tween::Float([&] { return f; }, [&](float x) { f = x; }, 4.0f, 1).SetEase(Ease::Linear);
    std::vector<int> seen;
    // Records a value when it differs from the last one seen, so sixty updates shrink to the list
    // of distinct values. The first update still reads 0, since a sixtieth of 3 rounds down.
    Tween::Int([&] { return i; }, [&](int x) { i = x; }, 3, 1).SetEase(Ease::Linear).OnUpdate([&] {
        if (seen.empty() || seen.back() != i) seen.push_back(i);
    });
    Tween::Vector([&] { return v; }, [&](engine::Vector2 x) { v = x; }, engine::Vector2{2, -2}, 1)
        .SetEase(Ease::Linear);
    Tween::Color([&] { return color; }, [&](engine::Color c) { color = c; },
                 engine::Color(1, 0.5f, 0, 0), 1)
        .SetEase(Ease::Linear);
    Seconds(0.5f);
    EXPECT_NEAR(f, 3.0f, 1e-3f);
    EXPECT_EQ(i, 2) << "1.5 rounds to 2";
    EXPECT_NEAR(v.x, 1.0f, 1e-3f);
    // Green goes from 0 to 0.5 and alpha from black's 1 to 0, so their middles are 0.25 and 0.5.
    EXPECT_NEAR(color.g, 0.25f, 1e-3f);
    EXPECT_NEAR(color.a, 0.5f, 1e-3f);
    Seconds(0.5f);
    EXPECT_EQ(f, 4.0f);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3})) << "whole numbers, none skipped";
    EXPECT_EQ(color, engine::Color(1, 0.5f, 0, 0));
}

TEST_F(TweenTest, EasesShapeTheProgress) {
    struct Row {
        std::string name;
        std::function<void(TweenHandle&)> ease;
        float atHalf;
    };
    // Progress 0.5 gives 1 - 0.5 * 0.5 = 0.75 for out-quad, 0.5 * 0.5 = 0.25 for in-quad and 0.125
    // for the cube.
    const Row rows[] = {
        {"default is out-quad", [](TweenHandle&) {}, 0.75f},
        {"named ease", [](TweenHandle& t) { t.SetEase(Ease::InQuad); }, 0.25f},
        // A designer's curve, steep at the start: reaches 1 at the middle.
        {"curve",
         [](TweenHandle& t) {
             // At the middle the cubic between the two keys adds half of the end value, 0.5, to an
             // eighth of the starting slope 4, another 0.5.
             t.SetEase(engine::AnimationCurve{{0, 0, 0, 4}, {1, 1, 0, 0}});
         },
         1.0f},
        {"function", [](TweenHandle& t) { t.SetEase([](float p) { return p * p * p; }); }, 0.125f},
    };
    for (const Row& r : rows) {
        float x = 0.0f;
        TweenHandle t = Tween::Float([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1);
        // Applied after the tween is created but before its first frame, so the whole run uses it.
        r.ease(t);
        Seconds(0.5f);
        EXPECT_NEAR(x, r.atHalf, 2e-3f) << r.name;
        Seconds(0.5f);
        EXPECT_EQ(x, 1.0f) << r.name << ": every ease lands on the end value";
    }
}

TEST_F(TweenTest, RelativeEndIsAddedToTheValueAtTheStart) {
    GameObject* go = GameObject::Create("mover");
    go->transform->SetPosition({2, 0, 0});
    Tween::Move(go->transform, {1, 0, 0}, 1).SetRelative().SetDelay(0.5f);
    Seconds(0.25f);
    go->transform->SetPosition({5, 0, 0});  // moved during the delay: the tween reads this
    Seconds(2.0f);
    // 5 + 1. A start read when the tween was created would have ended at 2 + 1 = 3.
    EXPECT_EQ(go->transform->Position(), Vector3(6, 0, 0));
}

// ---- Punch and shake ----

TEST_F(TweenTest, PunchSwingsThenReturnsExactlyToRest) {
    struct Row {
        int vibrato;
        float elasticity;
        Ease ease;
        float duration;  // long enough for frames to sample the crests
    };
    // The edge rows are elasticity 0, which must not swing back past rest, and vibrato 0, which
    // must still reach the punch once.
    const Row rows[] = {{1, 1.0f, Ease::Linear, 1},
                        {2, 0.2f, Ease::Linear, 1},
                        {10, 1.0f, Ease::OutQuad, 8},
                        {5, 0.0f, Ease::Linear, 1},
                        {0, 0.5f, Ease::InOutSine, 1}};
    for (const Row& r : rows) {
        const std::string name =
            "vibrato " + std::to_string(r.vibrato) + " elasticity " + std::to_string(r.elasticity);
        GameObject* go = GameObject::Create("punched");
        Transform* t = go->transform;
        t->SetLocalScale({1.5f, 1.5f, 1.5f});
        Tween::PunchScale(t, {1.8f, 1.8f, 1.8f}, r.duration, r.vibrato, r.elasticity)
            .SetEase(r.ease);
        // Both begin at the resting scale, so low stays 1.5 if the scale does not drop below rest.
        float high = 1.5f, low = 1.5f;
        // Plays exactly the frames of the tween's duration, so the checks below see its last frame
        // and no later one.
        for (int frame = 0; frame < std::lround(r.duration * 60); ++frame) {
            engine.Step(kFrame);
            high = std::max(high, t->LocalScale().x);
            low = std::min(low, t->LocalScale().x);
        }
        EXPECT_EQ(t->LocalScale(), Vector3(1.5f, 1.5f, 1.5f)) << name;
        // Compares the raw float as well, whatever the vector's == lets pass.
        EXPECT_EQ(t->LocalScale().x, 1.5f) << name << ": exactly at rest";
        // Frames may miss the very top of the crest, hence the wide margin.
        EXPECT_NEAR(high, 1.5f + 1.8f, 0.1f) << name << ": the first swing reaches the punch";
        // Elasticity limits how far the swing goes beyond rest: 0.2 allows 1.5 - 1.8 * 0.2 = 1.14
        // at the lowest.
        EXPECT_GE(low, 1.5f - 1.8f * r.elasticity - 1e-4f) << name;
        // With a vibrato of 0 or 1 and some elasticity, a swing past rest is not demanded; the
        // limit above is the whole check.
        if (r.elasticity == 0.0f) {
            EXPECT_GE(low, 1.5f - 1e-5f) << name << ": no swing past rest";
        } else if (r.vibrato >= 2) {
            EXPECT_LT(low, 1.5f) << name << ": swings past rest";
        }
        engine::DestroyImmediate(go);
    }
}

TEST_F(TweenTest, PunchCompletedEarlyIsAtRest) {
    GameObject* go = GameObject::Create("punched");
    TweenHandle punch = Tween::PunchPosition(go->transform, {0, 3, 0}, 1);
    Seconds(0.1f);
    // Makes sure the punch was away from rest; otherwise the check after Complete would pass
    // without a return.
    EXPECT_NE(go->transform->LocalPosition(), Vector3::zero());
    // The end of a punch is the place it started from, so completing it brings the object back
    // instead of leaving it displaced.
    punch.Complete();
    EXPECT_EQ(go->transform->LocalPosition(), Vector3::zero());
}

TEST_F(TweenTest, ShakeStaysInsideItsStrengthAndRepeatsWithTheSeed) {
    // Plays one shake from the given seed and returns its offset from rest for 60 frames, checking
    // the limits on the way. The object is destroyed at the end, so runs do not overlap.
    auto run = [this](uint32_t seed) {
        engine::Random::InitState(seed);
        GameObject* go = GameObject::Create("shaken");
        Transform* t = go->transform;
        t->SetLocalPosition({1, 1, 1});
        Tween::ShakePosition(t, 1, Vector3{0.5f, 2.0f, 0.0f}, 10, 90, false).SetEase(Ease::Linear);
        std::vector<Vector3> path;
        for (int frame = 0; frame < 60; ++frame) {
            engine.Step(kFrame);
            Vector3 off = t->LocalPosition() - Vector3(1, 1, 1);
            EXPECT_LE(std::abs(off.x), 0.5f + 1e-4f);
            EXPECT_LE(std::abs(off.y), 2.0f + 1e-4f);
            EXPECT_EQ(off.z, 0.0f) << "an axis without strength stays still";
            path.push_back(off);
        }
        EXPECT_EQ(t->LocalPosition(), Vector3(1, 1, 1));
        engine::DestroyImmediate(go);
        return path;
    };
    auto first = run(11);
    // The limits alone would accept a shake that stands still. A squared length above 0.25 means
    // an offset beyond 0.5, more than x can reach alone, so y must have moved too.
    const bool moved =
        std::any_of(first.begin(), first.end(), [](Vector3 v) { return v.SqrMagnitude() > 0.25f; });
    EXPECT_TRUE(moved);
    auto again = run(11);
    auto other = run(12);
    // The form of std::equal used here needs a second range at least as long as the first; a run
    // yields 60 entries.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin()));
    EXPECT_FALSE(std::equal(first.begin(), first.end(), other.begin()));
}

// ---- Loops, delays, time ----

TEST_F(TweenTest, LoopTypesRepeatAsNamed) {
    struct Row {
        LoopType type;
        int loops;
        float at1_25, at2_5, atEnd;
    };
    // 1.25 s is a quarter into the second loop: restart reads 0.25, yoyo 1 - 0.25, incremental 1 +
    // 0.25. 2.5 s is halfway through the third, where yoyo runs forwards again. Four yoyo loops
    // finish on a backward one, so they end at 0.
    const Row rows[] = {
        {LoopType::Restart, 3, 0.25f, 0.5f, 1.0f},
        {LoopType::Yoyo, 3, 0.75f, 0.5f, 1.0f},
        {LoopType::Yoyo, 4, 0.75f, 0.5f, 0.0f},
        {LoopType::Incremental, 3, 1.25f, 2.5f, 3.0f},
    };
    for (const Row& r : rows) {
        const std::string name =
            "type " + std::to_string(static_cast<int>(r.type)) + " x" + std::to_string(r.loops);
        float x = 0.0f;
        int steps = 0, completes = 0;
        TweenHandle t = Tween::Float([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1)
                            .SetEase(Ease::Linear)
                            .SetLoops(r.loops, r.type)
                            .OnStepComplete([&] { ++steps; })
                            .OnComplete([&] { ++completes; });
        Seconds(1.25f);
        EXPECT_NEAR(x, r.at1_25, 2e-3f) << name;
        EXPECT_EQ(steps, 1) << name;
        Seconds(1.25f);
        EXPECT_NEAR(x, r.at2_5, 2e-3f) << name;
        // Plays what is left: 0.5 s for three loops, 1.5 s for four.
        Seconds(r.loops - 2.5f);
        EXPECT_EQ(x, r.atEnd) << name;
        EXPECT_EQ(steps, r.loops) << name;
        EXPECT_EQ(completes, 1) << name;
        EXPECT_FALSE(t.IsActive()) << name;
    }
}

// Each incremental loop starts where the last one ended, for every value kind,
// also when one frame crosses into the next loop.
TEST_F(TweenTest, IncrementalLoopsBuildOnTheLastForEachKind) {
    struct Row {
        std::string name;
        std::function<TweenHandle(Transform*)> start;
        // Scaled so that the reading equals the number of loops played, whatever the kind.
        std::function<float(Transform*)> read;  // grows by 1 per loop
    };
    const Row rows[] = {
        {"move", [](Transform* t) { return Tween::MoveX(t, 1, 1); },
         [](Transform* t) { return t->Position().x; }},
        {"scale", [](Transform* t) { return Tween::Scale(t, 2.0f, 1); },
         [](Transform* t) { return t->LocalScale().y - 1.0f; }},
        {"shortest rotation",
         [](Transform* t) {
             return Tween::Rotate(t, {0, 40, 0}, 1, RotateMode::Shortest);
         },
         [](Transform* t) {
             const Vector3 f = t->Forward();
             // A loop turns 40 degrees, so four reach 160, short of the 180 at which atan2 would
             // jump to negative angles.
             return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg / 40.0f;
         }},
    };
    for (const Row& r : rows) {
        GameObject* go = GameObject::Create(r.name);
        r.start(go->transform).SetEase(Ease::Linear).SetLoops(4, LoopType::Incremental);
        Seconds(0.5f);
        EXPECT_NEAR(r.read(go->transform), 0.5f, 0.01f) << r.name;
        Seconds(1.0f);
        EXPECT_NEAR(r.read(go->transform), 1.5f, 0.01f) << r.name;
        Seconds(1.0f);
        EXPECT_NEAR(r.read(go->transform), 2.5f, 0.01f) << r.name;
        // Brings the time to 2.9, so the single frame of 0.25 s after it crosses the loop boundary
        // at 3 and lands on 3.15.
        Seconds(0.4f);
        engine.Step(0.25f);
        EXPECT_NEAR(r.read(go->transform), 3.15f, 0.01f) << r.name;
        engine::DestroyImmediate(go);
    }
}

TEST_F(TweenTest, AFrameSpanningSeveralLoopsReportsEach) {
    float x = 0.0f;
    int steps = 0;
    Tween::Float([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.1f)
        .SetLoops(-1)
        .OnStepComplete([&] { ++steps; });
    engine.Step(0.25f);
    // The frame passes the loop ends at 0.1 and 0.2 and stops halfway through the third loop.
    EXPECT_EQ(steps, 2);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadAfterIt) {
    float x = 0.0f;
    int updates = 0;
    Tween::Float([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnUpdate([&] { ++updates; });
    Seconds(0.4f);
    EXPECT_EQ(updates, 0);
    // Changed while the delay still runs, so that a start value read too early can be told apart.
    x = 0.5f;
    Seconds(0.6f);
    // One second in, the tween has played 0.5 s, half the way from 0.5 to 1. With a start of 0 it
    // would read 0.5.
    EXPECT_NEAR(x, 0.75f, 2e-3f);
}

TEST_F(TweenTest, TimeScaleStopsGameTimeTweensOnly) {
    float game = 0.0f, real = 0.0f;
    Tween::Float([&] { return game; }, [&](float v) { game = v; }, 1.0f, 1).SetEase(Ease::Linear);
    Tween::Float([&] { return real; }, [&](float v) { real = v; }, 1.0f, 1)
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale();
    engine::Time::timeScale = 0.0f;
    Seconds(0.5f);
    EXPECT_EQ(game, 0.0f);
    EXPECT_NEAR(real, 0.5f, 2e-3f);
    engine::Time::timeScale = 2.0f;
    Seconds(0.25f);
    // A quarter second at scale 2 gives 0.5 s of game time, while the other tween adds 0.25 to the
    // 0.5 it gained when game time stood still.
    EXPECT_NEAR(game, 0.5f, 2e-3f);
    EXPECT_NEAR(real, 0.75f, 2e-3f);
}

TEST_F(TweenTest, PausedTweensWait) {
    float x = 0.0f;
    TweenHandle t =
        Tween::Float([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1).SetEase(Ease::Linear);
    Seconds(0.25f);
    t.Pause();
    // Pausing stops play but does not end the tween, so it is still active.
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    Seconds(1.0f);
    EXPECT_NEAR(x, 0.25f, 2e-3f);
    t.Play();
    Seconds(0.5f);
    EXPECT_NEAR(x, 0.75f, 2e-3f);
}

TEST_F(TweenTest, ZeroDurationEndsOnTheFirstFrame) {
    float x = 0.0f;
    int completes = 0;
    // Endless loops of no length would never use up a frame's time, so such a tween has to finish
    // once rather than repeat.
    Tween::Float([&] { return x; }, [&](float v) { x = v; }, 3.0f, 0).SetLoops(-1).OnComplete([&] {
        ++completes;
    });
    engine.Step(kFrame);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(System().ActiveCount(), 0);
}

// ---- Control ----

TEST_F(TweenTest, CompleteRunsCallbacksAndKillDoesNot) {
    struct Row {
        std::string name;
        // Receives both the handle and the object, so a row can end the tween directly or by way
        // of its target.
        std::function<void(TweenHandle&, GameObject*)> act;
        bool loopsForever;
        int completes;
        float x;  // expected scale x after the act
    };
    // The act comes at 0.5 s, when the scale is halfway from 1 to 3. A plain kill leaves it at 2,
    // while completing moves it to 3.
    const Row rows[] = {
        {"Complete", [](TweenHandle& t, GameObject*) { t.Complete(); }, false, 1, 3.0f},
        {"Kill", [](TweenHandle& t, GameObject*) { t.Kill(); }, false, 0, 2.0f},
        {"Kill and complete", [](TweenHandle& t, GameObject*) { t.Kill(true); }, false, 1, 3.0f},
        {"Kill the target's tweens",
         [](TweenHandle&, GameObject* go) { EXPECT_EQ(Tween::Kill(go->transform), 1); }, false, 0,
         2.0f},
        {"Kill the object's tweens and complete",
         [](TweenHandle&, GameObject* go) { EXPECT_EQ(Tween::Kill(go, true), 1); }, false, 1, 3.0f},
        // An endless tween completes at the end of the loop it is in.
        {"Complete an endless yoyo", [](TweenHandle& t, GameObject*) { t.Complete(); }, true, 1,
         3.0f},
    };
    for (const Row& r : rows) {
        GameObject* go = GameObject::Create("tweened");
        int completes = 0, updates = 0;
        TweenHandle t = Tween::ScaleX(go->transform, 3.0f, 1)
                            .SetEase(Ease::Linear)
                            .OnUpdate([&] { ++updates; })
                            .OnComplete([&] { ++completes; });
        if (r.loopsForever) t.SetLoops(-1, LoopType::Yoyo);
        Seconds(0.5f);
        r.act(t, go);
        EXPECT_EQ(completes, r.completes) << r.name;
        EXPECT_NEAR(go->transform->LocalScale().x, r.x, 2e-3f) << r.name;
        EXPECT_FALSE(t.IsActive()) << r.name;
        // Both ways of ending make the tween inactive; IsComplete is what tells them apart
        // afterwards.
        EXPECT_EQ(t.IsComplete(), r.completes == 1) << r.name;
        // Taken after the act, because completing may itself cause an update.
        const int updatesBefore = updates;
        Seconds(1.0f);
        EXPECT_EQ(updates, updatesBefore) << r.name << ": nothing runs afterwards";
        EXPECT_EQ(completes, r.completes) << r.name;
        EXPECT_NEAR(go->transform->LocalScale().x, r.x, 2e-3f) << r.name;
        engine::DestroyImmediate(go);
    }
}

TEST_F(TweenTest, KillingATargetLeavesOtherTargetsAlone) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Tween::Move(a->transform, {1, 0, 0}, 1);
    Tween::Scale(a->transform, 2.0f, 1);
    Tween::Move(b->transform, {1, 0, 0}, 1);
    EXPECT_TRUE(Tween::IsTweening(a->transform));
    EXPECT_EQ(Tween::Kill(a->transform), 2);
    EXPECT_FALSE(Tween::IsTweening(a->transform));
    EXPECT_TRUE(Tween::IsTweening(b->transform));
    Seconds(1.0f);
    // The kill came before the first frame, so neither tween on this object has written anything.
    EXPECT_EQ(a->transform->Position(), Vector3::zero());
    EXPECT_EQ(b->transform->Position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, CallbacksMayKillCompleteOrRestartTheirOwnTween) {
    GameObject* go = GameObject::Create("tweened");
    Transform* t = go->transform;

    // Declared before the tween because the callbacks capture it by reference; it is assigned
    // before a frame can run them.
    TweenHandle self;
    int updates = 0, completes = 0;
    self = Tween::MoveX(t, 10, 1)
               .OnUpdate([&] {
                   // The count stays at 3 over the remaining frames, which shows that the kill
                   // takes effect from inside the tween's own update.
                   if (++updates == 3) self.Kill();
               })
               .OnComplete([&] { ++completes; });
    Seconds(0.5f);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(completes, 0);

    updates = 0;
    self = Tween::MoveY(t, 10, 1)
               .OnUpdate([&] {
                   // Testing for exactly 2 keeps a further update, should completing cause one,
                   // from calling Complete again.
                   if (++updates == 2) self.Complete();
               })
               .OnComplete([&] { ++completes; });
    Seconds(0.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->Position().y, 10.0f);

    // A completion that starts the next hop, as dropped money does.
    int hops = 0;
    // A std::function, because the callback has to name itself to start the next hop.
    std::function<void()> hop = [&] {
        // The first tween ends at z 1 and starts one to 2, which starts one to 3; the third
        // completion raises hops to 3 and starts no more.
        if (++hops < 3) Tween::MoveZ(t, t->Position().z + 1, 0.1f).OnComplete(hop);
    };
    Tween::MoveZ(t, 1, 0.1f).OnComplete(hop);
    Seconds(1.0f);
    EXPECT_EQ(hops, 3);
    EXPECT_NEAR(t->Position().z, 3.0f, 1e-5f);
}

// ---- Lifetime ----

TEST_F(TweenTest, ATweenDiesWithItsTarget) {
    struct Row {
        std::string name;
        std::function<void(GameObject* parent, GameObject* child, Gauge* gauge)> destroy;
        // False where just the gauge goes: the two tweens of the transform must then live on.
        bool transformDies;
    };
    const Row rows[] = {
        {"object destroyed", [](GameObject*, GameObject* c, Gauge*) { engine::Destroy(c); }, true},
        {"object destroyed at once",
         [](GameObject*, GameObject* c, Gauge*) { engine::DestroyImmediate(c); }, true},
        {"parent destroyed", [](GameObject* p, GameObject*, Gauge*) { engine::Destroy(p); }, true},
        {"component destroyed alone",
         [](GameObject*, GameObject*, Gauge* g) { engine::Destroy(g); }, false},
    };
    for (const Row& r : rows) {
        GameObject* parent = GameObject::Create("parent");
        GameObject* child = GameObject::Create("child", parent->transform);
        Gauge* gauge = child->AddComponent<Gauge>();
        // Tells at the end of the row whether the parent went with the destruction or still has to
        // be removed.
        engine::Ref<GameObject> parentLeft(parent);
        // Two tweens belong to the transform and the third to the gauge. Its getter and setter
        // hold a raw pointer, so calling them after the gauge is gone would touch freed memory.
        std::vector<TweenHandle> tweens = {
            Tween::Move(child->transform, {5, 5, 5}, 5),
            Tween::PunchScale(child->transform, {1, 1, 1}, 5),
            Tween::Float([gauge] { return gauge->value; }, [gauge](float v) { gauge->value = v; },
                         1.0f, 5, gauge),
        };
        // In the order of `tweens`. The gauge's tween ends in each row, since the gauge goes with
        // its object, its parent or alone.
        std::vector<bool> dies = {r.transformDies, r.transformDies, true};
        // Sized in advance and captured by reference with an index; updates and completions raise
        // the same counter, so either kind of late callback is noticed.
        std::vector<int> calls(tweens.size(), 0);
        for (std::size_t i = 0; i < tweens.size(); ++i)
            tweens[i].OnUpdate([&calls, i] { ++calls[i]; }).OnComplete([&calls, i] { ++calls[i]; });
        Seconds(0.25f);
        r.destroy(parent, child, gauge);
        engine.Step(kFrame);  // deferred destruction happens at the end of this frame
        // Taken after that frame, because a deferred destruction leaves room for one more update
        // in it.
        const std::vector<int> callsAtDeath = calls;
        Seconds(1.0f);  // the sanitizer reports any write to a freed target
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            const std::string what = r.name + ", tween " + std::to_string(i);
            EXPECT_EQ(tweens[i].IsActive(), !dies[i]) << what;
            if (!dies[i]) continue;
            EXPECT_EQ(calls[i], callsAtDeath[i]) << what;
            EXPECT_FALSE(tweens[i].IsComplete()) << what;
            // A dead tween's handle stays usable and changes nothing.
            tweens[i].Complete();
            tweens[i].Kill(true);
            // Arms a completion on a dead tween; the frames and the count below show that it does
            // not run.
            tweens[i].SetEase(Ease::OutBack).SetLoops(3).OnComplete([&calls, i] { ++calls[i]; });
        }
        Seconds(0.1f);
        for (std::size_t i = 0; i < tweens.size(); ++i) {
            if (dies[i]) {
                EXPECT_EQ(calls[i], callsAtDeath[i]) << r.name << ", tween " << i;
            }
        }
        // Removes the survivors with their tweens, whose callbacks refer to `calls`, before that
        // vector leaves its scope.
        if (parentLeft) engine::DestroyImmediate(parentLeft.Get());
    }
}

// However a tween came to aim at an object (at its start, by SetTarget later,
// nested in a sequence, aimed only once nested, sequences deep) and however
// many other tweens came and went since, the object's destruction, Kill and
// IsTweening all find it.
TEST_F(TweenTest, LateAimedAndNestedTweensAreFoundAmongMany) {
    struct Row {
        std::string name;
        int depth;  // sequences around the tween
        bool aimedLate;
        bool byDestroy;                  // else by Kill
        bool aimedAfterJoining = false;  // SetTarget once inside its sequences
    };
    const Row rows[] = {
        {"aimed at start, destroyed", 0, false, true},
        {"aimed late, destroyed", 0, true, true},
        {"aimed late, killed", 0, true, false},
        {"nested, destroyed", 1, false, true},
        {"nested and aimed late, killed", 1, true, false},
        {"nested twice, destroyed", 2, false, true},
        {"nested twice, killed", 2, false, false},
        {"aimed after joining, destroyed", 1, true, true, true},
        {"aimed after joining, killed", 1, true, false, true},
        {"aimed after joining two deep, destroyed", 2, true, true, true},
        {"aimed after joining two deep, killed", 2, true, false, true},
    };
    // A second of short tweens on a thousand objects that come and go, and
    // tweens that keep playing beside them.
    const auto churn = [this] {
        // A batch's tweens last 0.05 s and are over when its objects are destroyed after 0.1 s.
        // Ten batches of a hundred take 1 s.
        for (int batch = 0; batch < 10; ++batch) {
            std::vector<GameObject*> passing;
            for (int i = 0; i < 100; ++i) {
                passing.push_back(GameObject::Create("passing"));
                Tween::MoveZ(passing.back()->transform, 1, 0.05f);
            }
            Seconds(0.1f);
            for (GameObject* go : passing) engine::Destroy(go);
        }
    };
    GameObject* stayer = GameObject::Create("stayer");
    // At 100 s it outlasts the whole test, where a row takes about a second and a half, so the
    // final check can expect it to be active.
    Tween::MoveX(stayer->transform, 1, 100.0f);
    for (const Row& r : rows) {
        GameObject* aim = GameObject::Create("aim");
        Gauge* gauge = aim->AddComponent<Gauge>();
        float x = 0.0f;
        // Lasts 2 s, so it is still playing after the second that churn takes.
        TweenHandle t = Tween::Float([&x] { return x; }, [&x](float v) { x = v; }, 1.0f, 2,
                                     r.aimedLate ? nullptr : gauge);
        if (r.aimedLate && !r.aimedAfterJoining) t.SetTarget(gauge);
        TweenHandle whole = t;
        // The interval gives a sequence something left to play when the tween inside it is killed.
        // At depth 0, whole is the tween itself.
        for (int d = 0; d < r.depth; ++d)
            whole = engine::Sequence::Create().Append(whole).AppendInterval(1);
        if (r.aimedAfterJoining) t.SetTarget(gauge);
        churn();
        EXPECT_TRUE(Tween::IsTweening(gauge)) << r.name;
        if (r.byDestroy) {
            engine::Destroy(aim);
        } else {
            // One, however deep the tween is nested: the sequences around it are not counted.
            EXPECT_EQ(Tween::Kill(gauge), 1) << r.name;
        }
        engine.Step(kFrame);
        // Read after the frame in which the end takes effect, since the value may still change
        // within it.
        const float atEnd = x;
        Seconds(0.5f);
        EXPECT_FALSE(t.IsActive()) << r.name;
        // A killed tween leaves its sequence to run through its intervals, at least 3 s in all
        // against about 1.5 s played here. The destruction of the target ends the sequence too.
        EXPECT_EQ(whole.IsActive(), r.depth > 0 && !r.byDestroy) << r.name;
        EXPECT_EQ(x, atEnd) << r.name << ": nothing moves after the end";
        if (!r.byDestroy) {
            EXPECT_FALSE(Tween::IsTweening(gauge)) << r.name;
            engine::Destroy(aim);
        }
    }
    EXPECT_TRUE(Tween::IsTweening(stayer->transform));
}

TEST_F(TweenTest, FinishedTweensLetGoOfWhatTheyCaptured) {
    // Its use count shows how many copies the getter, setter and callback still hold; 1 means just
    // this local is left.
    auto token = std::make_shared<int>(0);
    float x = 0.0f;
    TweenHandle t =
        Tween::Float([&x, token] { return x; }, [&x, token](float v) { x = v; }, 1.0f, 0.5f)
            .OnComplete([token] {});
    EXPECT_GT(token.use_count(), 1);
    Seconds(1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(token.use_count(), 1) << "the handle keeps the tween, not its callbacks";
    EXPECT_EQ(System().ActiveCount(), 0);
}

// A tween ended by the callback of one later in the list, in the same step,
// leaves with it: nothing of it is kept past that step, however it ended.
TEST_F(TweenTest, ATweenEndedByALaterOnesCallbackLeavesInTheSameStep) {
    struct Row {
        std::string name;
        std::function<void(TweenHandle&, GameObject*)> end;
    };
    const Row rows[] = {
        {"killed through its handle", [](TweenHandle& t, GameObject*) { t.Kill(); }},
        {"completed through its handle", [](TweenHandle& t, GameObject*) { t.Kill(true); }},
        {"killed by target", [](TweenHandle&, GameObject* go) { Tween::Kill(go->transform); }},
        {"target destroyed at once",
         [](TweenHandle&, GameObject* go) { engine::DestroyImmediate(go); }},
    };
    for (const Row& r : rows) {
        auto token = std::make_shared<int>(0);
        GameObject* early = GameObject::Create("early");
        const engine::Ref<GameObject> earlyAlive(early);
        // Created before the other tween, so in the step where that one ends, this one has already
        // had its turn.
        TweenHandle first = Tween::Move(early->transform, {5, 0, 0}, 10).OnUpdate([token] {});
        GameObject* late = GameObject::Create("late");
        TweenHandle second =
            Tween::Move(late->transform, {1, 0, 0}, 0.5f).OnComplete([&first, early, &r] {
                r.end(first, early);
            });
        // Stops right after the step in which the second tween ends, so the checks see the state
        // with no further frame in which to tidy up. The limit of 60 frames keeps a failure from
        // looping for ever.
        for (int frame = 0; frame < 60 && second.IsActive(); ++frame) engine.Step(kFrame);
        EXPECT_FALSE(first.IsActive()) << r.name;
        EXPECT_FALSE(second.IsActive()) << r.name;
        EXPECT_EQ(System().ActiveCount(), 0) << r.name;
        EXPECT_EQ(token.use_count(), 1) << r.name << ": the ended tween let go of its callbacks";
        // In the last row the callback has destroyed the object already, and the reference then
        // yields null.
        if (GameObject* stays = earlyAlive.Get()) engine::Destroy(stays);
        engine::Destroy(late);
        engine.Step(kFrame);
    }
}

// The engine goes away while a handle stays: the handle reads dead and holds nothing.
TEST(TweenHandleTest, OutlivesTheEngine) {
    auto token = std::make_shared<int>(0);
    // Declared outside the engine's scope, so that they are still there after it has been
    // destroyed.
    TweenHandle move, value;
    engine::Sequence sequence;
    {
        engine::Engine engine;
        GameObject* go = GameObject::Create("tweened");
        move = Tween::Move(go->transform, {1, 2, 3}, 5).OnComplete([token] {});
        value = Tween::Float([token] { return 0.0f; }, [token](float) {}, 1.0f, 5);
        sequence = engine::Sequence::Create().AppendCallback([token] {}).AppendInterval(5);
        engine.StepFrames(3);
        EXPECT_TRUE(move.IsActive());
    }
    // The end of the engine released the callbacks and the getters and setters, although the
    // handles still exist.
    EXPECT_EQ(token.use_count(), 1);
    for (TweenHandle t : {move, value, TweenHandle(sequence)}) {
        EXPECT_FALSE(t.IsActive());
        t.Complete();
        t.Kill(true);
        // A callback given to a dead handle must not be stored, or the token would gain an owner
        // and fail the check after the loop.
        t.SetEase(Ease::InBack).OnUpdate([token] {});
    }
    EXPECT_EQ(token.use_count(), 1);
    // With a null target and no engine there is nothing to end, and the count is 0.
    EXPECT_EQ(Tween::Kill(static_cast<const engine::Object*>(nullptr)), 0);
    EXPECT_FALSE(Tween::Move(nullptr, {}, 1).IsActive()) << "no engine: an empty handle";
}

// While game time stands still (an ad shows) the tween system may skip tweens
// that have nothing to do; every change made from outside must still be seen
// on the next frame.
TEST_F(TweenTest, WhileGameTimeStandsStillChangesStillTakeEffect) {
    // The callbacks capture the subject by reference, so it has to stay in place until its tween
    // is over.
    struct Subject {
        float value = 0.0f;
        int updates = 0;
        std::shared_ptr<int> token = std::make_shared<int>(0);  // held by its callbacks
        TweenHandle tween;
        GameObject* target = nullptr;
    };
    struct Row {
        std::string name;
        bool startPaused;
        std::function<void(Subject&)> change;
        std::function<void(const Subject&, const std::string&)> expect;
    };
    // A count of 1 is the subject's own copy, so the one captured by OnUpdate must be gone.
    const auto released = [](const Subject& s, const std::string& name) {
        EXPECT_EQ(s.token.use_count(), 1) << name << ": its callbacks are let go";
    };
    const Row rows[] = {
        {"a paused tween is played", true, [](Subject& s) { s.tween.Play(); },
         [](const Subject& s, const std::string& name) {
             // Exactly one: paused before its first frame, the tween had no updates until the
             // frame after Play.
             EXPECT_EQ(s.updates, 1) << name << ": it begins although no game time passes";
         }},
        {"a tween is told to ignore the time scale", false,
         [](Subject& s) { s.tween.SetIgnoreTimeScale(); },
         [](const Subject& s, const std::string& name) {
             // A quarter second had been played before time stopped, so a value above 0.25 has
             // moved since.
             EXPECT_GT(s.value, 0.25f) << name << ": it moves with real time";
         }},
        {"a tween is killed", false, [](Subject& s) { s.tween.Kill(); }, released},
        {"a tween is completed", false, [](Subject& s) { s.tween.Complete(); }, released},
        {"the tweens of its target are killed", false, [](Subject& s) { Tween::Kill(s.target); },
         released},
        {"a tween is started", false,
         [](Subject& s) {
             // Writes nothing, so the update is its only trace. It adds 100 to keep it distinct
             // from the subject's own updates, which add 1.
             Tween::Float([&s] { return s.value; }, [](float) {}, 1.0f, 1.0f).OnUpdate([&s] {
                 s.updates += 100;
             });
         },
         [](const Subject& s, const std::string& name) {
             // The remainder counts the subject's own tween, which must not update while game time
             // stands still.
             EXPECT_EQ(s.updates % 100, 0) << name;
             EXPECT_GE(s.updates, 100) << name << ": it begins although no game time passes";
         }},
    };
    for (const Row& r : rows) {
        Subject s;
        s.target = GameObject::Create(r.name);
        s.tween = Tween::Float([&s] { return s.value; }, [&s](float v) { s.value = v; }, 1.0f, 1.0f,
                               s.target)
                      .SetEase(Ease::Linear)
                      .OnUpdate([&s, token = s.token] { ++s.updates; });
        if (r.startPaused) s.tween.Pause();
        Seconds(0.25f);
        engine::Time::timeScale = 0.0f;
        // Half a second of frames without game time, ahead of the change, gives the system the
        // chance to start skipping.
        Seconds(0.5f);
        // Rows that start paused are not reset, so their expected count also proves that a paused
        // tween does not update.
        if (!r.startPaused) s.updates = 0;
        r.change(s);
        // A single frame: a change noticed later than this fails the row.
        engine.Step(kFrame);
        r.expect(s, r.name);
        engine::Time::timeScale = 1.0f;
        // Ends the subject's tween while the variables it refers to are still alive.
        Tween::Kill(s.target);
        engine::DestroyImmediate(s.target);
        engine.Step(kFrame);
    }
}

// A tween started by the callback of one that ends leaves the count of tweens
// as it was; it must still begin on the next frame though game time stopped.
TEST_F(TweenTest, ATweenStartedAsAnotherEndsBeginsWhileGameTimeStandsStill) {
    float a = 0.0f, b = 0.0f;
    int reads = 0;
    // The first tween ends at 0.1 s, and its callback stops game time and starts the second, so
    // one leaves as one arrives.
    Tween::Float([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.1f).OnComplete([&] {
        engine::Time::timeScale = 0.0f;
        Tween::Float(
            [&] {
                ++reads;
                return b;
            },
            [&](float v) { b = v; }, 1.0f, 1.0f);
    });
    Seconds(0.3f);
    // About 0.2 s of frames pass after the start. Exactly one read shows that the tween begins
    // once and is not begun again on later frames.
    EXPECT_EQ(reads, 1) << "its start value is read although no game time passes";
    // The time scale is static, so it outlives this test's tweens and is set back here.
    engine::Time::timeScale = 1.0f;
}

}  // namespace
