#pragma once

// Private state of the engine, shared by its source files only.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Engine.h"

namespace engine {

struct Engine::Internals {
    // Every object in creation order; freed slots are null until compaction.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::size_t objectHoles = 0;

    // A list of components, in creation order, with its count of null holes.
    // Compaction keeps the order, so it waits until the holes are as many as
    // the entries: a frame that destroys a few then costs no walk of them all.
    struct ComponentList {
        std::vector<Component*> items;
        // Beside each item of a hook list: whether its hook runs now (started
        // and running), so a pass passes over the rest without touching them.
        std::vector<uint8_t> runs;
        std::size_t holes = 0;
        // For the lists by class: the items are in object creation order,
        // then attaching order, so a search of this class alone needs no
        // sort, and one for the first match stops at it. Kept by Attach;
        // compaction looks again once it was lost.
        bool inObjectOrder = true;
        // Listed in typesWithHoles, for the lists by class.
        bool holesNoted = false;
        void Add(Component* c, int& slot) {
            slot = static_cast<int>(items.size());
            items.push_back(c);
            runs.push_back(0);
        }
    };
    // Components that override a per-frame hook.
    ComponentList updateList, fixedList, lateList;
    // Attached components by concrete class (ComponentType::index), in
    // attaching order. Here `runs` holds what a search by type asks of each
    // entry, so a search reads two arrays instead of every component and its
    // object: kFindable (neither the component nor its object is being
    // destroyed, and the object is no template) and kActiveFind (the object is
    // active in the hierarchy). RefreshFindFlags keeps them true.
    std::vector<ComponentList> byType;
    // The order of search results: object creation order, then attaching order.
    static bool InObjectOrder(const Component* x, const Component* y);
    // Whether `list` holds its live items in that order.
    static bool ListInObjectOrder(const ComponentList& list);
    static constexpr uint8_t kFindable = 1, kActiveFind = 2;
    // After a component's or its object's destroy, template or active state changed.
    void RefreshFindFlags(const Component* c);
    void RefreshFindFlags(const GameObject* object);
    // Classes whose list gained a hole since the last compaction check, each
    // once (ComponentList::holesNoted).
    std::vector<int> typesWithHoles;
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

    // A collider keeps the body it moves with until told here that it may
    // have changed: a parent set, or a body attached, enabled, disabled or
    // removed on the object or above it. Only the colliders of that subtree
    // look again, so a frame of such changes costs no walk of every collider.
    void BodiesChangedUnder(GameObject* root);
    std::vector<Transform*> bodyWalk;  // its scratch, kept for its capacity

    // Broadcast's list of the components it calls, kept for its capacity.
    std::vector<Ref<Component>> broadcastTargets;
    // Every component whose class overrides a focus, pause or quit hook, in
    // object order (dead ones linger until the next broadcast), so that a
    // broadcast reads these instead of every object. An attach out of that
    // order marks it stale, and the next broadcast takes it again from a
    // walk of every object.
    std::vector<Ref<Component>> hooked;
    bool hookedStale = false;
    // Whether the component's class overrides any of those hooks.
    static bool HasBroadcastHook(const Component* c);
    // Lists `c` if it has such a hook: called for every attach.
    void NoteHooked(Component* c);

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
        // Names the entry's current place in the wait lists below; a place
        // holding an older ticket is stale and passed over.
        uint64_t ticket = 0;
        const Component* ownerKey = nullptr;  // the owner's address, for routineOwners
        std::size_t index = 0;                // its place in `routines`
    };
    // In start order, so ascending by id; routineIds[i] is routines[i]->id,
    // kept beside them so a search by id reads one packed array.
    std::vector<std::unique_ptr<RoutineEntry>> routines;
    std::vector<uint64_t> routineIds;
    uint64_t nextRoutineId = 0;
    RoutineEntry* currentRoutine = nullptr;
    // Set when an entry stops; the next pass frees the stopped ones, looking
    // from the lowest place in `routines` that one of them had.
    bool routinesStopped = false;
    std::size_t firstStopped = SIZE_MAX;
    void NoteStopped(RoutineEntry& entry) {
        entry.stopped = true;
        routinesStopped = true;
        firstStopped = std::min(firstStopped, entry.index);
    }
    // How many entries (stopped ones too, until freed) each component owns,
    // so stopping the routines of one that has none looks at no entry.
    std::unordered_map<const Component*, int> routineOwners;

    // Where each suspended entry waits, so a pass visits only the entries
    // whose wait may be over: timed waits in heaps by wake time, the rest in
    // the list of the phase that can end them. A pass takes what is due and
    // resumes it in start order, as a visit of every entry would.
    struct RoutineSlot {
        uint64_t id;
        uint64_t ticket;
        double wakeAt;      // timed waits only
        std::size_t where;  // the entry's place in `routines` when filed; a hint only
    };
    std::vector<RoutineSlot> gameTimeWakes, realTimeWakes;  // min-heaps by (wakeAt, id)
    std::vector<RoutineSlot> everyFrameWaits;               // next frame, conditions
    std::vector<RoutineSlot> endOfFrameWaits, fixedStepWaits;
    std::vector<RoutineSlot> dueRoutines;  // a pass's scratch, kept for its capacity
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
    static bool IsBody(const Component* c);
    // After a component's started or running flag changed.
    void UpdateRuns(const Component* c);
    // For a body being added, switched or removed.
    void BodyChanged(Component* c) {
        if (IsBody(c)) BodiesChangedUnder(c->gameObject);
    }
    void Register(GameObject* object);
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void ForgetComponent(Component* c);
    void StopRoutinesOf(const Component* c);
    void RunRoutines(RoutineWait::Kind phase);
    void ResumeEntry(RoutineEntry& entry, bool first, RoutineWait::Kind phase);
    // Files a suspended entry under what its innermost routine waits for.
    void ScheduleRoutine(RoutineEntry& entry);
    RoutineEntry* FindRoutine(uint64_t id) const;
    // The same, looking first where the slot says: entries move only when
    // stopped ones are freed, so the hint mostly holds.
    RoutineEntry* FindRoutine(const RoutineSlot& slot) const;
    void FlushDeferred();
    void BuildScene(int buildIndex, LoadSceneMode mode);

    Engine* engine = nullptr;
};

}  // namespace engine
