/*
 * Holds an animator's parameters and current state and turns triggers into state changes. Setters
 * go through Declare, which creates a parameter or refuses a type mismatch, while getters go
 * through Lookup, which creates nothing. SetTrigger only queues a name; the per-engine
 * AnimatorSystem later calls Evaluate on the enabled animators, which advances the state's time
 * and then fires the queue through the transitions. Enabling and disabling keep the system's list
 * up to date.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {
namespace {

const char* TypeName(Animator::ParameterType t) {
    switch (t) {
        case Animator::ParameterType::Float:
            return "float";
        case Animator::ParameterType::Int:
            return "int";
        case Animator::ParameterType::Bool:
            return "bool";
        case Animator::ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Evaluates the enabled animators after the frame's updates, as an animation
// pass would, so triggers set anywhere in Update fire in the same frame.
struct AnimatorSystem : System {
    std::vector<Ref<Animator>> animators;

    void Update() override {
        // One pass drops the destroyed and evaluates the rest in order;
        // Evaluate runs no game code, so the list cannot change under it.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < animators.size(); ++i) {
            Animator* a = animators[i].Get();
            if (!a) continue;
            if (a->IsActiveAndEnabled()) a->Evaluate(Time::deltaTime);
            // Entries move only once a gap has opened: if the second of three is destroyed, the
            // third goes to index 1 and kept ends at 2.
            if (kept != i) animators[kept] = std::move(animators[i]);
            ++kept;
        }
        animators.erase(animators.begin() + static_cast<std::ptrdiff_t>(kept), animators.end());
    }
};

}  // namespace

void Animator::OnEnable() {
    auto& s = Engine::Current().GetSystem<AnimatorSystem>();
    // Removing an earlier entry first keeps the animator from being evaluated twice in a frame.
    std::erase_if(s.animators, [this](const Ref<Animator>& a) { return a.Get() == this; });
    s.animators.emplace_back(this);
}

void Animator::OnDisable() {
    if (Engine* e = Engine::TryCurrent()) {
        auto& list = e->GetSystem<AnimatorSystem>().animators;
        // Clears out entries of destroyed animators along the way.
        std::erase_if(list, [this](const Ref<Animator>& a) { return !a || a.Get() == this; });
    }
}

// An existing parameter keeps its value, since try_emplace leaves it untouched. Null means the
// type did not match, and the setters then change nothing. The pointer stays good when other
// parameters are added, because map nodes do not move.
Animator::Parameter* Animator::Declare(const std::string& name, ParameterType type) {
    auto [it, added] = parameters_.try_emplace(name, Parameter{type});
    if (!added && it->second.type != type) {
        Log::Error("Animator '" + gameObject->name + "': parameter '" + name + "' is a " +
                   TypeName(it->second.type) + ", not a " + TypeName(type));
        return nullptr;
    }
    return &it->second;
}

// A parameter of another type is treated as missing, without a log line, so the getters fall back
// to zero or false.
const Animator::Parameter* Animator::Lookup(const std::string& name, ParameterType type) const {
    auto it = parameters_.find(name);
    return it != parameters_.end() && it->second.type == type ? &it->second : nullptr;
}

void Animator::AddParameter(const std::string& name, ParameterType type) {
    Declare(name, type);
}

bool Animator::HasParameter(const std::string& name) const {
    return parameters_.count(name) > 0;
}

std::optional<Animator::ParameterType> Animator::TypeOf(const std::string& name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? std::nullopt : std::optional(it->second.type);
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Parameter* p = Declare(name, ParameterType::Bool)) p->number = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = Lookup(name, ParameterType::Bool);
    return p && p->number != 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (Parameter* p = Declare(name, ParameterType::Int)) p->number = float(value);
}

int Animator::GetInteger(const std::string& name) const {
    const Parameter* p = Lookup(name, ParameterType::Int);
    return p ? int(p->number) : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    // Checked before Declare, so a NaN neither changes a parameter nor creates one.
    if (std::isnan(value)) return;
    if (Parameter* p = Declare(name, ParameterType::Float)) {
        p->number = value;
        // Drops the speed left by damped calls, so the next glide starts from rest.
        p->velocity = 0;
    }
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    if (dampTime <= 0) return SetFloat(name, value);
    if (std::isnan(value)) return;
    // The spring's speed lives in the parameter and is carried from call to call; without it each
    // step would start from rest.
    if (Parameter* p = Declare(name, ParameterType::Float))
        p->number =
            Mathf::SmoothDamp(p->number, value, p->velocity, dampTime, std::max(0.0f, deltaTime));
}

float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = Lookup(name, ParameterType::Float);
    return p ? p->number : 0.0f;
}

void Animator::SetTrigger(const std::string& name) {
    if (!Declare(name, ParameterType::Trigger)) return;
    // A trigger set twice before an evaluation fires once and keeps its first place in the queue.
    if (std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name) == pendingTriggers_.end())
        pendingTriggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    std::erase(pendingTriggers_, name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name) !=
           pendingTriggers_.end();
}

// Playing the state that is already current restarts its time as well.
void Animator::Play(const std::string& state) {
    state_ = state;
    stateTime_ = 0;
}

void Animator::AddTriggerTransition(const std::string& trigger, const std::string& toState,
                                    const std::string& fromState) {
    // Declared here so that HasParameter and TypeOf know the trigger before it is first set.
    Declare(trigger, ParameterType::Trigger);
    transitions_.push_back({trigger, fromState, toState});
}

// Kept short, so the evaluation pass inlines what most animators do in most
// frames: time runs on and no trigger waits.
void Animator::Evaluate(float deltaTime) {
    // Time is added before triggers fire, so a state entered in this evaluation starts at 0. A
    // negative delta counts as 0.
    stateTime_ += std::max(0.0f, deltaTime) * speed;
    if (!pendingTriggers_.empty()) FireTriggers();
}

void Animator::FireTriggers() {
    auto triggers = std::move(pendingTriggers_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    pendingTriggers_.clear();
    for (const std::string& name : triggers) {
        // Both states start out as the current one, so a firing that finds no transition still
        // records equal states.
        TriggerFiring firing{name, Time::time, Time::frameCount, state_, state_};
        for (const Transition& t : transitions_) {
            // Tested against the state as it is now, not as it was when the evaluation began. With
            // "go" leading from idle to run and "hit" from run to fall, setting go and then hit in
            // idle ends in fall within one evaluation.
            if (t.trigger != name || (!t.from.empty() && t.from != state_)) continue;
            Play(t.to);
            firing.toState = t.to;
            // The first match in adding order wins; going on would let the same trigger chain
            // onward from the state just entered.
            break;
        }
        fired_.push_back(std::move(firing));
    }
}

}  // namespace engine
