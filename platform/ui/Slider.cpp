/*
 * Sends each write to the slider's value through Apply, which constrains it, stores it and
 * notifies only on a real change. Range and rounding setters store their setting first, then
 * re-apply the current value.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace engine {

float Slider::Constrain(float v) const {
    // Sorted because the minimum may be the larger bound, while Clamp is given low before high.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::Apply(float v, bool notify) {
    // NaN equals nothing, itself included, so the unchanged test below could not stop it.
    if (std::isnan(v)) {
        Log::Error("Slider '" + gameObject->name + "': value is not a number; kept " +
                   std::to_string(value_));
        return;
    }
    float next = Constrain(v);
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::NormalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    minValue_ = v;
    Apply(value_, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    maxValue_ = v;
    Apply(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Apply(value_, true);
}

void Slider::SetValue(float v) {
    Apply(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Apply(v, false);
}

void Slider::SetNormalizedValue(float t) {
    // Works for reversed ranges: from 10 to 0, t of 0.25 gives 7.5.
    Apply(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t)), true);
}

bool Slider::DragTo(float t) {
    if (!IsInteractable()) return false;
    SetNormalizedValue(t);
    return true;
}

}  // namespace engine
