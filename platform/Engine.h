#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"

namespace engine {

// A part of the engine stepped by the frame loop (physics, tweens, navigation,
// animation). Systems are created on first use and live as long as the engine.
class System {
public:
    virtual ~System() = default;
    // After every FixedUpdate of a physics step.
    virtual void FixedStep() {}
    // After Update and the frame's routines.
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Before an object and its components are freed.
    virtual void OnDestroyObject(GameObject* /*object*/) {}
};

// The frame loop and owner of every object. One engine exists at a time; tests
// make one per case and drive it with Step.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame of `realSeconds`: main-thread hand-off, the fixed steps that fit
    // the scaled time, Start, Update, routines, invokes, systems, LateUpdate,
    // end-of-frame routines, destruction, then due scene loads.
    void Step(float realSeconds);
    void StepFrames(int frames, float realSeconds = 1.0f / 60.0f);
    // Steps whole frames until `realSeconds` of frame time have passed.
    void StepSeconds(float realSeconds, float frameSeconds = 1.0f / 60.0f);
    bool InFrame() const { return inFrame_; }

    template <class S>
    S& GetSystem() {
        auto key = std::type_index(typeid(S));
        auto it = systemIndex_.find(key);
        if (it != systemIndex_.end()) return static_cast<S&>(*systems_[it->second]);
        systems_.push_back(std::make_unique<S>());
        systemIndex_[key] = systems_.size() - 1;
        return static_cast<S&>(*systems_.back());
    }
    template <class S>
    S* FindSystem() {
        auto it = systemIndex_.find(std::type_index(typeid(S)));
        return it == systemIndex_.end() ? nullptr : static_cast<S*>(systems_[it->second].get());
    }

    // Application events, delivered to every awoken component of an active object.
    void SetApplicationFocus(bool focused);
    void SetApplicationPause(bool paused);
    void Quit();
    bool HasFocus() const { return focused_; }
    bool IsQuitting() const { return quitting_; }

    // While a build scope is open, creation hooks wait; closing the outermost
    // scope runs them for every object created inside it, in creation order.
    class BuildScope {
    public:
        BuildScope();
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };

    // Internal interface used by GameObject, Component and SceneManager.
    struct Internals;
    Internals& In() { return *in_; }

private:
    void RunFixedStep();
    void RunUpdates(int which);
    void ProcessPendingStarts();
    void ProcessDestroys();
    void Broadcast(const std::function<void(Component&)>& call);

    std::unique_ptr<Internals> in_;
    std::vector<std::unique_ptr<System>> systems_;
    std::map<std::type_index, std::size_t> systemIndex_;
    double fixedAccumulator_ = 0.0;
    bool inFrame_ = false;
    bool focused_ = true;
    bool quitting_ = false;
    bool badScaleReported_ = false;
};

}  // namespace engine
