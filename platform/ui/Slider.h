#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

// A value between a minimum and a maximum (either may be the larger one),
// rounded to whole numbers when asked. Every change of the value, from code
// or from the user, reaches onValueChanged once; setting the current value
// does not. Changing the range or the rounding re-applies them to the value.
class Slider : public Selectable {
public:
    UiEvent<float> onValueChanged;

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    bool WholeNumbers() const { return wholeNumbers_; }
    float Value() const { return value_; }
    // 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;

    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);
    // Values that are not numbers are refused with a log line.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);
    // The user dragging the handle to `t` of the way along; needs the slider
    // to be interactable. True when it applied.
    bool DragTo(float t);

private:
    float Constrain(float v) const;
    void Apply(float v, bool notify);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

}  // namespace engine
