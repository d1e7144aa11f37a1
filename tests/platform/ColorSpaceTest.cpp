/*
 * Checks the conversion between gamma and linear colours, the rounding to eight-bit channels, and
 * the project's colour space setting.
 */
#include <gtest/gtest.h>

#include "platform/Math.h"
#include "platform/render/ColorSpace.h"

namespace {

using namespace engine;

TEST(ColorSpaceTest, GammaToLinearFollowsTheSrgbCurve) {
    const Color c = Color{0.5f, 0.0f, 1.0f, 0.3f}.linear();
    EXPECT_NEAR(c.r, 0.2140411f, 1e-5f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 1.0f);
    EXPECT_FLOAT_EQ(c.a, 0.3f) << "alpha is no colour";
    // 0.02 lies below the sRGB threshold of 0.04045, where the curve is a plain division by 12.92.
    EXPECT_NEAR(Color(0.02f, 0, 0).linear().r, 0.02f / 12.92f, 1e-7f) << "the linear toe";
    const Color back = c.gamma();
    EXPECT_NEAR(back.r, 0.5f, 1e-5f);
}

TEST(ColorSpaceTest, EightBitChannelsRoundHalvesToEven) {
    // 0.5 * 255 = 127.5 goes to the even 128; 1.5 and -0.2 are clamped.
    EXPECT_EQ(Color32::FromColor({0.5f, 1.5f, -0.2f, 1.0f}), (Color32{128, 255, 0, 255}));
    EXPECT_EQ(Color32(10, 20, 30, 40).ToColor(),
              (Color{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}));
}

TEST(ColorSpaceTest, ProjectSettingDefaultsToGamma) {
    EXPECT_EQ(QualitySettings::activeColorSpace(), ColorSpace::Gamma);
    QualitySettings::SetActiveColorSpace(ColorSpace::Linear);
    EXPECT_EQ(QualitySettings::activeColorSpace(), ColorSpace::Linear);
    // The setting is static, so it is put back for later tests.
    QualitySettings::SetActiveColorSpace(ColorSpace::Gamma);
}

}  // namespace
