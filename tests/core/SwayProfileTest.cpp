/*
 * Checks that a SwayProfile, which may hold on to earlier results, gives up-to-date sways after an
 * input changes. Each case asks one profile for a shape, alters the curve, the stack size or the
 * amplitude, and asks again. Fresh works out the expected values directly from the curve.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/carrying/StackSway.h"
#include "platform/AnimationCurve.h"

namespace {

struct Shape {
    engine::AnimationCurve curve;
    int n = 0;
    float amplitude = 0.0f;
};

// Item i samples the curve at (i + 1) / n, so five items read 0.2, 0.4, 0.6, 0.8 and 1.0. The last
// two lie beyond the final key at 0.6.
std::vector<float> Fresh(const Shape& s) {
    std::vector<float> sways;
    for (int i = 0; i < s.n; ++i)
        sways.push_back(s.curve.Evaluate(static_cast<float>(i + 1) / static_cast<float>(s.n)) *
                        s.amplitude);
    return sways;
}

// A held profile must follow every input that shapes it.
struct ChangeCase {
    std::string name;
    std::function<void(Shape&)> change;
};

class SwayProfileTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SwayProfileTest, AChangedInputGivesTheSwaysOfTheNewShape) {
    // The curve's keys stop short of the stack's top, so the wrap mode matters.
    Shape shape{engine::AnimationCurve{{0.0f, 0.0f, 1.0f, 1.0f}, {0.6f, 0.5f, 0.0f, 0.0f}}, 5,
                0.3f};
    stack_sway::SwayProfile profile;
    // This first request fills the profile, so the second one could be answered with old values.
    ASSERT_EQ(profile.For(shape.curve, shape.n, shape.amplitude), Fresh(shape));
    const std::vector<float> before = Fresh(shape);
    GetParam().change(shape);
    // If the change left the sways equal, a stale answer would pass unnoticed.
    ASSERT_NE(Fresh(shape), before) << "the case must change the sways";
    EXPECT_EQ(profile.For(shape.curve, shape.n, shape.amplitude), Fresh(shape));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SwayProfileTest,
    ::testing::Values(ChangeCase{"StackSize", [](Shape& s) { s.n = 7; }},
                      ChangeCase{"Amplitude", [](Shape& s) { s.amplitude = 0.5f; }},
                      ChangeCase{"KeyValue",
                                 [](Shape& s) {
                                     // Works on a copy of the keys, so the change reaches the
                                     // curve through SetKeys.
                                     std::vector<engine::Keyframe> keys = s.curve.Keys();
                                     keys[1].value = 0.9f;
                                     s.curve.SetKeys(keys);
                                 }},
                      ChangeCase{"AddedKey", [](Shape& s) { s.curve.AddKey(0.3f, 0.8f); }},
                      ChangeCase{"WrapMode",
                                 [](Shape& s) {
                                     s.curve.postWrapMode = engine::AnimationCurve::WrapMode::Loop;
                                 }},
                      ChangeCase{"WholeCurve",
                                 [](Shape& s) {
                                     s.curve =
                                         engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
                                 }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
