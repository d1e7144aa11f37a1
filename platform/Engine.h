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
        const std::size_t key = SystemKey<S>();
        if (key < systemByKey_.size() && systemByKey_[key])
            return static_cast<S&>(*systemByKey_[key]);
        systems_.push_back(std::make_unique<S>());
        if (key >= systemByKey_.size()) systemByKey_.resize(key + 1, nullptr);
        systemByKey_[key] = systems_.back().get();
        return static_cast<S&>(*systems_.back());
    }
    template <class S>
    S* FindSystem() {
        const std::size_t key = SystemKey<S>();
        return key < systemByKey_.size() ? static_cast<S*>(systemByKey_[key]) : nullptr;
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
    // Calls `call` on every awoken component of an active object whose
    // class overrides the hook `hasHook` names, in object order.
    void Broadcast(bool ComponentType::*hasHook, const std::function<void(Component&)>& call);

    std::unique_ptr<Internals> in_;
    // A dense, process-wide number per system class, so that finding a
    // system (asked for many times a frame) is an index, not a map search.
    static std::size_t NextSystemKey();
    template <class S>
    static std::size_t SystemKey() {
        static const std::size_t key = NextSystemKey();
        return key;
    }

    // In creation order, which is the order they are stepped in.
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<System*> systemByKey_;  // by SystemKey; null where not made yet
    double fixedAccumulator_ = 0.0;
    bool inFrame_ = false;
    bool focused_ = true;
    bool quitting_ = false;
    bool badScaleReported_ = false;
};

}  // namespace engine
