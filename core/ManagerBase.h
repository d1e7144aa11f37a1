#pragma once

#include <functional>

#include "core/PersistentSingleton.h"
#include "core/Singleton.h"
#include "platform/Event.h"
#include "platform/SceneManager.h"

namespace manager_detail {

// A manager's state and scene-loaded hook, shared by the scene and the
// persistent manager bases. TState is an enumeration; state 0 at creation.
template <class Base, class TState>
class StatefulManager : public Base {
public:
    using OnStateChangeHandler = std::function<void()>;

    TState state{};
    // Raised by SetState, also when the new state equals the old one.
    engine::Event<> OnStateChange;

    // Runs after every scene load while the manager is enabled.
    virtual void OnSceneLoaded(engine::Scene /*scene*/, engine::LoadSceneMode /*mode*/) {}

    virtual void SetState(TState newState) {
        state = newState;
        if (OnStateChange.ListenerCount() > 0) OnStateChange.Invoke();
    }

    // Derived managers that override these call them first.
    void OnEnable() override {
        sceneLoadedHandle = engine::SceneManager::sceneLoaded.Subscribe(
            this, [this](engine::Scene scene, engine::LoadSceneMode mode) {
                OnSceneLoaded(scene, mode);
            });
    }
    void OnDisable() override { engine::SceneManager::sceneLoaded.Unsubscribe(sceneLoadedHandle); }

protected:
    StatefulManager() = default;
    // A copy (an instantiated template) has its own listeners and subscription.
    StatefulManager(const StatefulManager& other) : Base(other), state(other.state) {}

private:
    engine::EventHandle sceneLoadedHandle;
};

}  // namespace manager_detail

// A scene singleton with a state value and a state-change event.
template <class T, class TState>
class ManagerBase : public manager_detail::StatefulManager<Singleton<T>, TState> {
protected:
    ManagerBase() = default;
    ManagerBase(const ManagerBase&) = default;
};

// The same on a persistent singleton.
template <class T, class TState>
class PersistentManagerBase
    : public manager_detail::StatefulManager<PersistentSingleton<T>, TState> {
protected:
    PersistentManagerBase() = default;
    PersistentManagerBase(const PersistentManagerBase&) = default;
};
