#pragma once

// Private state of the engine, shared by its source files only.

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"

namespace engine {

struct Engine::Internals {
    // Every object in creation order; freed slots are null until compaction.
    std::vector<std::unique_ptr<GameObject>> objects;
    bool objectsHaveHoles = false;

    // Components that override a per-frame hook, in creation order.
    std::vector<Component*> updateList, fixedList, lateList;
    bool listsHaveHoles = false;
    // Attached components by concrete class (ComponentType::index), in
    // attaching order; destroyed ones leave null holes like the lists above.
    std::vector<std::vector<Component*>> byType;
    uint64_t nextAttachOrder = 1;

    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    struct DelayedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys;

    int buildDepth = 0;
    // Open DispatchScopes: handlers, clicks and builders running now.
    int dispatchDepth = 0;
    std::vector<Ref<GameObject>> deferred;

    struct RoutineEntry {
        uint64_t id;
        Ref<Component> owner;
        std::vector<Routine::Handle> stack;  // innermost routine last
        bool stopped = false;
        bool running = false;
    };
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    uint64_t nextRoutineId = 0;
    RoutineEntry* currentRoutine = nullptr;
    long long fixedStepCount = 0;

    struct InvokeEntry {
        Ref<Component> owner;
        std::string name;
        std::function<void()> action;
        double at;
        float repeat;  // <= 0: once
        long long createdFrame;
        bool cancelled = false;
    };
    std::vector<InvokeEntry> invokes;

    // Scenes.
    static constexpr int kPersistentScene = -1;
    int nextSceneHandle = 1;
    std::vector<Scene> loadedScenes;
    int activeScene = 0;
    int buildingScene = 0;
    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> operation;  // null for a synchronous load
    };
    std::vector<PendingLoad> pendingLoads;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;

    // Lifecycle helpers.
    void Register(GameObject* object);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void ForgetComponent(Component* c);
    void StopRoutinesOf(const Component* c);
    void RunRoutines(RoutineWait::Kind phase);
    void ResumeEntry(RoutineEntry& entry, bool first, RoutineWait::Kind phase);
    void FlushDeferred();
    void BuildScene(int buildIndex, LoadSceneMode mode);

    Engine* engine = nullptr;
};

}  // namespace engine
