/*
 * Checks the scale factor a scaler gives its canvas and the canvas size that follows from it. The
 * parameterised test tries each mode against one screen and one reference size, while the other
 * test takes a single scaler through screen changes, disabling and a zero reference. Changes to
 * the scaler's fields are followed by Refresh before the factor is read; screen changes and
 * enabling are expected to work without it.
 */
#include "platform/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"

namespace {

using engine::Canvas;
using engine::CanvasScaler;
using engine::GameObject;
using engine::Screen;
using Match = CanvasScaler::ScreenMatchMode;

struct ScaleCase {
    std::string name;
    CanvasScaler::ScaleMode mode;
    Match match;
    float matchWidthOrHeight;
    float expected;  // on a 1080 x 1920 screen with a 1170 x 2532 reference
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScaleCase.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasScalerTest : public ::testing::TestWithParam<ScaleCase> {
protected:
    engine::Engine engine;
};

// About 0.923 and 0.758. Expand takes the smaller ratio, so the whole reference area fits on the
// screen, and shrink takes the larger.
constexpr float kByWidth = 1080.0f / 1170.0f, kByHeight = 1920.0f / 2532.0f;

TEST_P(CanvasScalerTest, SetsTheCanvasScaleFactorFromTheScreen) {
    const ScaleCase& c = GetParam();
    Screen::SetResolution(1080, 1920);
    GameObject* go = GameObject::Create("Canvas");
    Canvas* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = c.mode;
    // Set for every row, though only constant_pixel_size expects it; elsewhere a factor of 2 would
    // mean the fixed value had leaked in.
    scaler->scaleFactor = 2.0f;
    scaler->referenceResolution = {1170, 2532};
    scaler->screenMatchMode = c.match;
    scaler->matchWidthOrHeight = c.matchWidthOrHeight;
    scaler->Refresh();
    EXPECT_NEAR(canvas->ScaleFactor(), c.expected, 1e-5f);
    EXPECT_NEAR(canvas->Size().x, 1080.0f / c.expected, 1e-2f);
}

// A match of one half gives the geometric mean, sqrt(0.923 * 0.758), about 0.837. The row names
// become parts of test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, CanvasScalerTest,
    ::testing::Values(ScaleCase{"constant_pixel_size", CanvasScaler::ScaleMode::ConstantPixelSize,
                                Match::MatchWidthOrHeight, 0, 2.0f},
                      ScaleCase{"match_width", CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                Match::MatchWidthOrHeight, 0, kByWidth},
                      ScaleCase{"match_height", CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                Match::MatchWidthOrHeight, 1, kByHeight},
                      ScaleCase{"match_half_and_half", CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                Match::MatchWidthOrHeight, 0.5f, std::sqrt(kByWidth* kByHeight)},
                      ScaleCase{"expand", CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                Match::Expand, 0, kByHeight},
                      ScaleCase{"shrink", CanvasScaler::ScaleMode::ScaleWithScreenSize,
                                Match::Shrink, 0, kByWidth}),
    [](const auto& info) { return info.param.name; });

TEST(CanvasScalerScreenTest, FollowsTheScreenWhileEnabledAndRefusesUnusableReferences) {
    engine::Engine engine;
    Screen::SetResolution(1170, 2532);
    GameObject* go = GameObject::Create("Canvas");
    Canvas* canvas = go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1170, 2532};
    scaler->matchWidthOrHeight = 0.5f;
    scaler->Refresh();
    EXPECT_NEAR(canvas->ScaleFactor(), 1.0f, 1e-6f);

    // No Refresh follows: the scaler has to notice the new resolution itself. Both sides doubled,
    // so the factor is 2 and the height is 5064 / 2 = 2532.
    Screen::SetResolution(2340, 5064);
    EXPECT_NEAR(canvas->ScaleFactor(), 2.0f, 1e-5f);
    EXPECT_NEAR(canvas->Size().y, 2532.0f, 1e-2f) << "the layout keeps its reference size";

    scaler->SetEnabled(false);
    Screen::SetResolution(1170, 2532);
    EXPECT_NEAR(canvas->ScaleFactor(), 2.0f, 1e-5f) << "a disabled scaler leaves the factor";

    // Enabling alone must catch up with the screen change missed while disabled, taking the factor
    // from 2 back to 1.
    scaler->SetEnabled(true);
    EXPECT_NEAR(canvas->ScaleFactor(), 1.0f, 1e-6f);
    // A zero width cannot be divided by, so the last good factor has to stay.
    scaler->referenceResolution = {0, 2532};
    scaler->Refresh();
    EXPECT_NEAR(canvas->ScaleFactor(), 1.0f, 1e-6f);
}

}  // namespace
