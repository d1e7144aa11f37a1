/*
 * Drives a Slider and a Toggle through their setters and checks the resulting value and the
 * notifications. The fixture's listener appends what the slider announces to `heard`, so a test
 * can tell a silent change from an announced one. The toggle test keeps its own record in the same
 * way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace {

using namespace engine;

class UiSliderTest : public ::testing::Test {
protected:
    UiSliderTest() {
        slider = GameObject::Create("Slider")->AddComponent<Slider>();
        // The listener writes through `this`, so it relies on the fixture outliving the slider's
        // last notification.
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    Engine engine;
    Slider* slider;
    std::vector<float> heard;
};

TEST_F(UiSliderTest, ValueIsClampedAndRounded) {
    struct Case {
        float min, max;
        bool whole;
        float set, value;
    };
    // Whole numbers turn 1.4 into 1 and 1.6 into 2. With min 10 and max 0 the range still clamps:
    // 12 ends at 10, and 4 stays. The half -2.5 goes to -3, not to -2.
    const Case cases[] = {
        {0, 1, false, 0.3f, 0.3f}, {0, 1, false, 1.7f, 1.0f}, {0, 1, false, -2, 0},
        {0, 2, true, 1.4f, 1},     {0, 2, true, 1.6f, 2},     {0, 2, true, 5, 2},
        {10, 0, false, 12, 10},    {10, 0, false, 4, 4},      {-5, 5, true, -2.5f, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        slider->SetWholeNumbers(c.whole);
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.value);
    }
}

TEST_F(UiSliderTest, ListenersHearEachChangeOnce) {
    slider->SetMaxValue(2);
    slider->SetWholeNumbers(true);  // the hack panel's 0, 1, 2 time slider
    slider->SetValue(1);
    slider->SetValue(1);
    slider->SetValue(1.2f);  // rounds to the same value
    slider->SetValueWithoutNotify(2);
    slider->SetValue(2);
    slider->SetMaxValue(1);  // the range change moves the value
    // The first 1 comes from the first SetValue. The repeated 1 and the rounded 1.2 change
    // nothing, the silent 2 makes the next SetValue(2) no change, and lowering the maximum moves 2
    // to 1, which is heard.
    EXPECT_EQ(heard, (std::vector<float>{1, 1}));
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1);
}

TEST_F(UiSliderTest, NotANumberIsRefused) {
    slider->SetValue(0.5f);
    heard.clear();
    LogCapture log;
    slider->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(UiSliderTest, ToggleFlipsAndNotifiesOnChangeOnly) {
    auto* toggle = GameObject::Create("Toggle")->AddComponent<Toggle>();
    std::vector<bool> values;
    toggle->onValueChanged.AddListener([&](bool on) { values.push_back(on); });
    toggle->SetIsOn(false);
    EXPECT_TRUE(toggle->Click());
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    toggle->interactable = false;
    EXPECT_FALSE(toggle->Click());
    // Only the first click is heard: the toggle starts off, is already on at SetIsOn(true), is
    // turned off silently, and refuses the click once it is not interactable.
    EXPECT_EQ(values, (std::vector<bool>{true}));
    EXPECT_FALSE(toggle->IsOn());
}

}  // namespace
