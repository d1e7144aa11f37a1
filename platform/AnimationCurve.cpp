/*
 * Stores a curve as keyframes and evaluates it with cubic Hermite interpolation, with JSON reading
 * and writing alongside. Both constructors, the factory functions and the JSON reader go through
 * SetKeys and AddKey, which keep the keys sorted by time, finite and free of duplicate times.
 * Evaluate depends on that order: it first wraps or clamps the time into the key range, then
 * EvaluateInside blends the two keys around it.
 */
#include "platform/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/JsonRead.h"
#include "platform/Math.h"

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
    // Equal times would divide by zero below, so the curve becomes a single key holding the start
    // value.
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0.0f, 0.0f}};
    // Both tangents equal the slope, which makes the cubic a straight line. From (0, 0) to (2, 1)
    // the slope is 0.5, and halfway the terms give 0.125 + 0.5 - 0.125 = 0.5.
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{{timeStart, valueStart, 0.0f, 0.0f}};
    // Flat tangents at both ends give a slow start and stop: a quarter of the way in time, the
    // value has covered only 0.15625 of its range.
    return AnimationCurve{{timeStart, valueStart, 0.0f, 0.0f}, {timeEnd, valueEnd, 0.0f, 0.0f}};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float span = last - first;  // > 0: key times are distinct
    // NaN fails both range comparisons and would slip through to the key search, so it is answered
    // here with the first value.
    if (std::isnan(time)) return keys_.front().value;
    if (time < first || time > last) {
        WrapMode mode = time < first ? preWrapMode : postWrapMode;
        // An infinite time has no place within a loop, so it is clamped whatever the wrap mode.
        if (mode == WrapMode::Clamp || std::isinf(time))
            return time < first ? keys_.front().value : keys_.back().value;
        // With keys from 1 to 3, a time of 3.5 lies 2.5 past the first key: Loop gives offset 0.5
        // and time 1.5, PingPong gives offset 1.5 and time 2.5. A time exactly on the last key is
        // not wrapped.
        float offset = mode == WrapMode::Loop ? Mathf::Repeat(time - first, span)
                                              : Mathf::PingPong(time - first, span);
        time = first + offset;
    }
    return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
    // Finds the first key strictly later than time, so a time equal to a key makes that key k0 and
    // returns its value exactly. The two checks below keep both right and right - 1 on real keys.
    auto right = std::upper_bound(keys_.begin(), keys_.end(), time,
                                  [](float t, const Keyframe& k) { return t < k.time; });
    if (right == keys_.end()) return keys_.back().value;
    if (right == keys_.begin()) return keys_.front().value;
    const Keyframe& k0 = *(right - 1);
    const Keyframe& k1 = *right;
    // An infinite tangent on either side marks a step: the left value holds until the next key.
    // Put through the formula, it would yield infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite basis; tangents are slopes per unit of time, hence the dt.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
    // Returns the index of the new key, or -1 when it is refused. A NaN time would break the
    // sorted search, and a second key at the same time would leave a zero-length segment to divide
    // by.
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) return -1;
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) return -1;
    // Only NaN tangents are replaced; infinite ones stay, since EvaluateInside reads them as
    // steps.
    if (std::isnan(key.inTangent)) key.inTangent = 0.0f;
    if (std::isnan(key.outTangent)) key.outTangent = 0.0f;
    auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
}

// Accepts keys in any order: times 2, 0, 2 end up as 0, 2 with the first of the two kept. The
// parameter is a copy, so a curve's own keys can be passed in and survive the clear.
void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    keys_.clear();
    keys_.reserve(keys.size());
    // Insertion keeps the first of two keys at one time, as AddKey would.
    for (const Keyframe& k : keys) AddKey(k);
}

namespace {

void ReadFloat(const nlohmann::json& j, const char* name, float& out) {
    auto it = j.find(name);
    if (it == j.end()) return;
    // A missing or unsuitable value leaves out as it was, so callers keep their defaults.
    if (auto value = json::TryGet<float>(*it)) out = *value;
}

void ReadWrap(const nlohmann::json& j, const char* name, AnimationCurve::WrapMode& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return;
    // These numbers must agree with the enum values that to_json writes. An unknown integer
    // becomes Clamp, while a missing or non-integer entry leaves the mode unchanged.
    switch (json::Get<int>(*it)) {
        case 1:
            out = AnimationCurve::WrapMode::Loop;
            break;
        case 2:
            out = AnimationCurve::WrapMode::PingPong;
            break;
        default:
            out = AnimationCurve::WrapMode::Clamp;
            break;
    }
}

}  // namespace

void to_json(nlohmann::json& j, const Keyframe& key) {
    j = nlohmann::json{{"time", key.time},
                       {"value", key.value},
                       {"inTangent", key.inTangent},
                       {"outTangent", key.outTangent}};
}

void from_json(const nlohmann::json& j, Keyframe& key) {
    if (!j.is_object()) return;
    ReadFloat(j, "time", key.time);
    ReadFloat(j, "value", key.value);
    ReadFloat(j, "inTangent", key.inTangent);
    ReadFloat(j, "outTangent", key.outTangent);
}

void to_json(nlohmann::json& j, const AnimationCurve& curve) {
    j = nlohmann::json{{"keys", curve.Keys()},
                       {"preWrapMode", static_cast<int>(curve.preWrapMode)},
                       {"postWrapMode", static_cast<int>(curve.postWrapMode)}};
}

void from_json(const nlohmann::json& j, AnimationCurve& curve) {
    if (!j.is_object()) return;
    // Without a keys array the curve keeps the keys it has, whereas an empty array clears them.
    // Entries that are not objects are skipped, and SetKeys sorts and filters the rest, so
    // hand-edited data cannot break the key order.
    if (auto it = j.find("keys"); it != j.end() && it->is_array()) {
        std::vector<Keyframe> keys;
        for (const auto& k : *it)
            if (k.is_object()) keys.push_back(k.get<Keyframe>());
        curve.SetKeys(std::move(keys));
    }
    ReadWrap(j, "preWrapMode", curve.preWrapMode);
    ReadWrap(j, "postWrapMode", curve.postWrapMode);
}

}  // namespace engine
