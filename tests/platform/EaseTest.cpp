/*
 * Checks the easing curves in two ways: against known points, and against properties that hold
 * across many curves. The sample table fixes the shape of individual curves, while the other tests
 * cover end points, clamping, the symmetry between in, out and in-out forms, and which curves may
 * leave the range 0 to 1. Together they also reach curves that have no sample of their own, such
 * as the quart family, which is checked through its symmetry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/tween/Ease.h"

namespace {

using engine::Ease;
using engine::EaseValue;

// The end-point and range tests walk this list, so an ease that is not entered here is skipped by
// both without any failure.
const std::vector<Ease> kAllEases = {
    Ease::Linear,      Ease::InSine,     Ease::OutSine,      Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,     Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,     Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,   Ease::OutQuint,
    Ease::InOutQuint,  Ease::InExpo,     Ease::OutExpo,      Ease::InOutExpo, Ease::InCirc,
    Ease::OutCirc,     Ease::InOutCirc,  Ease::InBack,       Ease::OutBack,   Ease::InOutBack,
    Ease::InElastic,   Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,
    Ease::InOutBounce,
};

struct Sample {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from each curve's closed form.
const Sample kSamples[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
    {Ease::OutSine, 0.5f, std::sin(3.14159265f / 4.0f)},
    {Ease::InOutSine, 0.25f, (1.0f - std::cos(3.14159265f / 4.0f)) / 2.0f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InQuint, 0.5f, 0.03125f},
    {Ease::OutQuint, 0.5f, 0.96875f},
    {Ease::InOutQuint, 0.75f, 0.984375f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
    // Back dips below 0 (in) or rises above 1 (out) by the overshoot.
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // first landing
    {Ease::InOutBounce, 0.5f, 0.5f},
};

// The tolerance of 1e-5 absorbs float rounding. As a worked case, InOutQuint at 0.75 is 1 - 0.5^5
// / 2 = 0.984375.
TEST(EaseTest, SamplesMatchTheirCurves) {
    for (const Sample& s : kSamples)
        EXPECT_NEAR(EaseValue(s.ease, s.t), s.expected, 1e-5f)
            << "ease " << static_cast<int>(s.ease) << " at " << s.t;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAllEases) {
        // The comparison is exact on purpose. A plain power such as 2^(10(t - 1)), which gives the
        // InExpo sample 0.03125 at 0.5, would yield about 0.001 at 0, so the ends need exact
        // values and not just close ones.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << static_cast<int>(e);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << static_cast<int>(e);
        // Out-of-range progress is clamped, so a late frame never overshoots the end.
        EXPECT_EQ(EaseValue(e, 1.5f), 1.0f) << static_cast<int>(e);
        EXPECT_EQ(EaseValue(e, -0.5f), 0.0f) << static_cast<int>(e);
        // NaN compares false with everything, so an ordinary range check can let it through. It
        // has to count as the start of the curve.
        EXPECT_EQ(EaseValue(e, std::nanf("")), 0.0f) << static_cast<int>(e);
    }
}

// Each "in" curve is its "out" curve played backwards, and each "in-out"
// curve is the "in" curve at half size followed by the "out" curve.
TEST(EaseTest, InOutAndInOutAreMirrorsOfEachOther) {
    struct Family {
        Ease in, out, inOut;
    };
    const Family families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
    };
    for (const Family& f : families) {
        // Steps through 0.05, 0.15 and so on up to 0.95, which keeps clear of both ends, where
        // clamping could hide a wrong formula.
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            // For the quad pair at 0.5 this reads 0.25 = 1 - 0.75.
            EXPECT_NEAR(EaseValue(f.in, t), 1.0f - EaseValue(f.out, 1.0f - t), 1e-5f)
                << static_cast<int>(f.in) << " at " << t;
            // The in-out curve is symmetric about its midpoint: InOutQuad gives 0.125 at 0.25 and
            // 0.875 at 0.75, which add up to 1.
            EXPECT_NEAR(EaseValue(f.inOut, 1.0f - t), 1.0f - EaseValue(f.inOut, t), 1e-5f)
                << static_cast<int>(f.inOut) << " at " << t;
        }
        if (f.in != Ease::InElastic) {  // the elastic in-out has its own period
            // The first half is the in curve squeezed to half its width and height, so InOutQuad
            // at 0.25 equals InQuad at 0.5 halved: 0.25 / 2 = 0.125.
            EXPECT_NEAR(EaseValue(f.inOut, 0.25f), EaseValue(f.in, 0.5f) / 2.0f, 1e-5f)
                << static_cast<int>(f.inOut);
        }
    }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheUnitRange) {
    for (Ease e : kAllEases) {
        const bool overshoots = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack ||
                                e == Ease::InElastic || e == Ease::OutElastic ||
                                e == Ease::InOutElastic;
        // Starting from 0 and 1 means the bounds move only when a sample falls outside the unit
        // range.
        float lo = 0.0f, hi = 1.0f;
        for (int i = 1; i < 200; ++i) {
            float v = EaseValue(e, i / 200.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Equality checks both directions: a listed curve must leave the range, and an unlisted
        // one must stay inside it. The margin of 1e-4 keeps rounding near 0 or 1 from counting as
        // overshoot.
        EXPECT_EQ(overshoots, lo < -1e-4f || hi > 1.0f + 1e-4f) << static_cast<int>(e);
    }
}

}  // namespace
