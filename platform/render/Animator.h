#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace engine {

// The state of an animation controller: its parameters, its current state and
// the triggers it has consumed. There are no clips; what a front end would
// animate is read from here, and tests read the same values.
//
// A parameter is declared by its first set (or AddParameter) with that type;
// setting it as another type is refused with a log line, and reading an
// unknown parameter gives the type's zero. A trigger stays set until the
// animator next evaluates (after the frame's updates, while the animator is
// enabled on an active object); evaluation consumes it once, records the
// firing and takes its transition, if one was added. A disabled animator
// keeps its triggers pending, and ResetTrigger withdraws one before it fires.
class Animator : public Component {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };

    struct TriggerFiring {
        std::string name;
        double time = 0;  // game time of the evaluation
        long long frame = 0;
        std::string fromState;  // states before and after (equal without a transition)
        std::string toState;
    };

    // Playback speed: scales how fast the current state's time runs.
    float speed = 1.0f;

    void AddParameter(const std::string& name, ParameterType type);
    bool HasParameter(const std::string& name) const;
    std::optional<ParameterType> TypeOf(const std::string& name) const;

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    // Moves the value toward `value` as a critically damped spring reaching it
    // in about `dampTime` seconds, by one step of `deltaTime`. Called every
    // frame, the value glides; a damp time of 0 sets it at once.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // Jumps to a state (its time restarts).
    void Play(const std::string& state);
    const std::string& CurrentStateName() const { return state_; }
    // Seconds spent in the current state, scaled by `speed`.
    float StateTime() const { return stateTime_; }
    // When the trigger fires in `fromState` (any state when empty), the
    // animator moves to `toState`.
    void AddTriggerTransition(const std::string& trigger, const std::string& toState,
                              const std::string& fromState = {});

    const std::vector<TriggerFiring>& FiredTriggers() const { return fired_; }
    void ClearFiredTriggers() { fired_.clear(); }

    // One evaluation; the frame loop calls it, tests of timing may too.
    void Evaluate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Parameter {
        ParameterType type;
        float number = 0;    // float, int and bool values
        float velocity = 0;  // of the damped float
    };
    struct Transition {
        std::string trigger, from, to;
    };

    Parameter* Declare(const std::string& name, ParameterType type);
    // Consumes the pending triggers, taking their transitions.
    void FireTriggers();
    const Parameter* Lookup(const std::string& name, ParameterType type) const;

    std::map<std::string, Parameter> parameters_;
    std::vector<std::string> pendingTriggers_;  // in the order they were set
    std::vector<Transition> transitions_;
    std::vector<TriggerFiring> fired_;
    std::string state_;
    float stateTime_ = 0;
};

}  // namespace engine
