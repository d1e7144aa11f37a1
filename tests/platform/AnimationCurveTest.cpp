/*
 * Checks how an AnimationCurve is evaluated, edited and read from or written to JSON. A table
 * pairs named curves with sample times and hand-computed values, and one loop compares Evaluate
 * against them, so a new evaluation rule needs just another row. The other two tests cover the key
 * list itself: it stays ordered by time and holds one key per time, whether keys come from AddKey
 * or from parsed JSON.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/AnimationCurve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using Wrap = AnimationCurve::WrapMode;

constexpr float kInf = std::numeric_limits<float>::infinity();

struct Case {
    std::string name;
    AnimationCurve curve;
    std::vector<std::pair<float, float>> samples;  // time, expected value
};

// Takes the curve by value, so a temporary from Linear can be given its wrap modes and returned
// inside the initializer list of Cases.
AnimationCurve Wrapped(AnimationCurve c, Wrap pre, Wrap post) {
    c.preWrapMode = pre;
    c.postWrapMode = post;
    return c;
}

// Key braces hold time, value, in-tangent and out-tangent. Wrapped times are worked out from the
// key range: the loop row covers 1 to 3, length 2, so time 6 is 5 past the start, wraps to 1 past
// it, and reads value 1. Time 0.5 lies 0.5 before the start, wraps to 1.5 past it, and reads 1.5.
std::vector<Case> Cases() {
    return {
        {"no keys reads zero", AnimationCurve{}, {{-1.0f, 0.0f}, {0.5f, 0.0f}}},
        {"one key is constant",
         AnimationCurve{{2.0f, 7.0f, 1.0f, 1.0f}},
         {{0.0f, 7.0f}, {9.0f, 7.0f}}},
        // Matching slopes make a straight line.
        {"linear",
         AnimationCurve::Linear(0, 0, 1, 1),
         {{0.25f, 0.25f}, {0.5f, 0.5f}, {1.0f, 1.0f}}},
        // Flat tangents: the smoothstep 3s^2 - 2s^3.
        {"flat tangents",
         AnimationCurve::EaseInOut(0, 0, 1, 1),
         {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}},
        // An out-tangent of 2 adds h10 * 2 = 0.25 at the middle.
        {"out tangent bends the segment",
         AnimationCurve{{0, 0, 0, 2}, {1, 1, 0, 0}},
         {{0.5f, 0.75f}}},
        {"in tangent bends the segment",
         AnimationCurve{{0, 0, 0, 0}, {1, 1, 2, 0}},
         {{0.5f, 0.25f}}},
        // Tangents are slopes per second: over a 2 s segment a slope of 1 is still a line.
        {"tangents scale with the segment length",
         AnimationCurve{{0, 0, 1, 1}, {2, 2, 1, 1}},
         {{0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 1.5f}}},
        {"three keys go through each key",
         AnimationCurve{{0, 0, 0, 0}, {1, 5, 0, 0}, {3, -1, 0, 0}},
         {{1.0f, 5.0f}, {2.0f, 2.0f}, {3.0f, -1.0f}}},
        {"infinite tangent steps",
         AnimationCurve{{0, 1, 0, kInf}, {1, 4, 0, 0}},
         {{0.0f, 1.0f}, {0.99f, 1.0f}, {1.0f, 4.0f}}},
        {"keys are sorted by time", AnimationCurve{{1, 1, 1, 1}, {0, 0, 1, 1}}, {{0.5f, 0.5f}}},
        {"clamp holds the end values",
         AnimationCurve::Linear(1, 10, 2, 20),
         {{0.0f, 10.0f}, {5.0f, 20.0f}}},
        {"loop repeats the key range",
         Wrapped(AnimationCurve::Linear(1, 0, 3, 2), Wrap::Loop, Wrap::Loop),
         {{3.5f, 0.5f}, {6.0f, 1.0f}, {0.5f, 1.5f}}},
        {"ping-pong plays back and forth",
         Wrapped(AnimationCurve::Linear(0, 0, 1, 1), Wrap::PingPong, Wrap::PingPong),
         {{1.25f, 0.75f}, {2.25f, 0.25f}, {-0.25f, 0.25f}}},
        {"pre and post wrap are separate",
         Wrapped(AnimationCurve::Linear(0, 0, 1, 1), Wrap::Clamp, Wrap::Loop),
         {{-3.0f, 0.0f}, {1.5f, 0.5f}}},
        {"NaN time reads the first key",
         AnimationCurve::Linear(0, 3, 1, 4),
         {{std::numeric_limits<float>::quiet_NaN(), 3.0f}}},
    };
}

TEST(AnimationCurveTest, EvaluatesKeysAndWrapModes) {
    for (const Case& c : Cases())
        for (auto [time, expected] : c.samples)
            EXPECT_NEAR(c.curve.Evaluate(time), expected, 1e-5f) << c.name << " at " << time;
}

TEST(AnimationCurveTest, KeysStaySortedAndUnique) {
    AnimationCurve curve;
    // AddKey returns the index the key takes after sorting, so the key at time 0 also gets index 0
    // and pushes the first one up. It returns -1 when the time is taken or not finite.
    EXPECT_EQ(curve.AddKey(1.0f, 1.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 9.0f), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 3.0f), -1) << "a second key at one time is refused";
    EXPECT_EQ(curve.AddKey(kInf, 3.0f), -1);
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve.Keys()[1].value, 9.0f);
    // Drops the key at 0.5, so the key at time 1 moves down to index 1.
    curve.RemoveKey(1);
    curve.RemoveKey(7);  // out of range: ignored
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[1].time, 1.0f);
}

TEST(AnimationCurveTest, ReadsAndWritesJson) {
    auto j = nlohmann::json::parse(R"({
        "keys": [{"time": 1, "value": 2, "inTangent": 0.5},
                 {"time": 0, "value": 1},
                 {"time": "bad"}, 7],
        "postWrapMode": 2
    })");
    // The bare 7 is not an object and adds no key. Fields left out read as 0, and a missing wrap
    // mode reads as Clamp.
    AnimationCurve curve = j.get<AnimationCurve>();
    // The string time keeps its default of 0, which the earlier key at 0 already holds.
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[0].value, 1.0f);
    EXPECT_EQ(curve.Keys()[1].inTangent, 0.5f);
    EXPECT_EQ(curve.Keys()[1].outTangent, 0.0f);
    EXPECT_EQ(curve.preWrapMode, Wrap::Clamp);
    EXPECT_EQ(curve.postWrapMode, Wrap::PingPong);

    // Times -1 and 1.7 lie outside the keys, so the round trip must keep both wrap modes as well
    // as the tangents. The comparison is exact because no precision may be lost.
    AnimationCurve back = nlohmann::json(curve).get<AnimationCurve>();
    ASSERT_EQ(back.Length(), 2);
    for (float t : {-1.0f, 0.3f, 0.8f, 1.7f}) EXPECT_EQ(back.Evaluate(t), curve.Evaluate(t)) << t;
}

}  // namespace
