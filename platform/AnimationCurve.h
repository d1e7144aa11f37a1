#pragma once

#include <initializer_list>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One key of a curve. Tangents are slopes (value per second of curve time);
// an infinite tangent on either side of a segment makes it a step that holds
// the left key's value until the right key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// A curve through keyframes, evaluated as a cubic Hermite spline between
// neighbouring keys. Outside the key range it clamps, loops or ping-pongs.
// Used for designer-made eases (curve time 0..1) and for sway profiles.
class AnimationCurve {
public:
    enum class WrapMode { Clamp, Loop, PingPong };

    WrapMode preWrapMode = WrapMode::Clamp;   // before the first key
    WrapMode postWrapMode = WrapMode::Clamp;  // after the last key

    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both keys: slow out, slow in.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for a curve without keys; the key's value for a single key.
    float Evaluate(float time) const;

    // Keys stay sorted by time; a key at the time of an existing one is
    // refused (returns -1). Returns the index of the new key.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index);
    // Replaces every key; they are sorted by time and non-finite times dropped.
    void SetKeys(std::vector<Keyframe> keys);
    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }

private:
    float EvaluateInside(float time) const;
    std::vector<Keyframe> keys_;
};

// JSON form, as settings assets store curves: {"keys": [{"time", "value",
// "inTangent", "outTangent"}], "preWrapMode", "postWrapMode"} with the wrap
// modes as 0 clamp, 1 loop, 2 ping-pong. Missing fields keep their defaults.
void to_json(nlohmann::json& j, const Keyframe& key);
void from_json(const nlohmann::json& j, Keyframe& key);
void to_json(nlohmann::json& j, const AnimationCurve& curve);
void from_json(const nlohmann::json& j, AnimationCurve& curve);

}  // namespace engine
