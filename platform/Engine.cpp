#include "platform/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/Clock.h"
#include "platform/EngineInternals.h"
#include "platform/Log.h"
#include "platform/MainThread.h"
#include "platform/Preferences.h"
#include "platform/StorageFrame.h"
#include "platform/Time.h"
#include "platform/async/FrameTimers.h"
#include "platform/async/TaskScheduler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

Engine* current = nullptr;

// The engine limits one frame's game time, as a stalled device would, so a
// long hitch cannot queue an unbounded number of physics steps.
constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

enum UpdateKind { kUpdate, kFixed, kLate };

}  // namespace

Engine::Engine() : in_(std::make_unique<Internals>()) {
    if (current) {
        Log::Error("A second engine was created while one exists");
        std::abort();
    }
    current = this;
    in_->engine = this;
    Time::Reset();
    MainThread::MarkCurrent();
    // Objects made before any scene load land in an untitled scene.
    Scene untitled{in_->nextSceneHandle++, -1, "Untitled", true};
    in_->loadedScenes.push_back(untitled);
    in_->activeScene = untitled.handle;
}

Engine::~Engine() {
    // Everything is destroyed with its hooks, so static event listeners unsubscribe.
    for (auto& slot : in_->objects)
        if (slot && !slot->transform->Parent()) in_->destroyQueue.push_back(slot.get());
    ProcessDestroys();
    for (auto& entry : in_->routines)
        for (auto h : entry->stack) h.destroy();
    in_->routines.clear();
    in_->routineIds.clear();
    // A system torn down finds no system, not one already freed.
    systemByKey_.clear();
    systems_.clear();
    in_->objects.clear();
    TaskScheduler::Reset();
    current = nullptr;
}

Engine& Engine::Current() {
    if (!current) {
        Log::Error("No engine is running");
        std::abort();
    }
    return *current;
}

Engine* Engine::TryCurrent() {
    return current;
}

std::size_t Engine::NextSystemKey() {
    // Keys are handed out on first use, which may be on another thread.
    static std::atomic<std::size_t> next{0};
    return next++;
}

Engine::BuildScope::BuildScope() {
    ++Current().In().buildDepth;
}
Engine::BuildScope::~BuildScope() {
    auto& in = Current().In();
    if (--in.buildDepth == 0) in.FlushDeferred();
}

void Engine::StepFrames(int frames, float realSeconds) {
    for (int i = 0; i < frames; ++i) Step(realSeconds);
}

void Engine::StepSeconds(float realSeconds, float frameSeconds) {
    int frames = static_cast<int>(std::ceil(realSeconds / frameSeconds - 1e-4f));
    StepFrames(frames, frameSeconds);
}

void Engine::Step(float realSeconds) {
    // A broken wall-clock reading must not poison every clock for the rest of the run.
    if (!std::isfinite(realSeconds) || realSeconds < 0.0f) {
        Log::Warning("Engine::Step was given " + std::to_string(realSeconds) +
                     " s; the frame runs with 0 s");
        realSeconds = 0.0f;
    }
    inFrame_ = true;
    storage::BeginFrame();
    // Loads a handler asked for between frames take effect at this boundary.
    SceneManager::EndOfFrame();
    ++Time::frameCount;
    Time::unscaledDeltaTime = realSeconds;
    Time::unscaledTime += realSeconds;
    Time::realtimeSinceStartup += realSeconds;
    // The headless device's date and timers move with the frames alone.
    Clock::OnFrame(realSeconds);
    CatchUpFrameTimers();
    // A negative or broken time scale would run game time backwards; it stops it instead.
    float scale = Time::timeScale;
    if (!std::isfinite(scale) || scale < 0.0f) {
        if (!badScaleReported_)
            Log::Warning("Time::timeScale " + std::to_string(scale) +
                         " is not a usable scale; game time stands still");
        badScaleReported_ = true;
        scale = 0.0f;
    } else {
        badScaleReported_ = false;
    }
    const float frameDelta = std::min(realSeconds, kMaximumDeltaTime) * scale;

    MainThread::Drain();

    // Start runs before a component's first physics step as well as its first Update.
    ProcessPendingStarts();
    fixedAccumulator_ += frameDelta;
    while (fixedAccumulator_ + 1e-7 >= Time::fixedDeltaTime && Time::fixedDeltaTime > 0) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        RunFixedStep();
    }

    Time::deltaTime = frameDelta;
    Time::time += frameDelta;
    TaskScheduler::Tick();

    ProcessPendingStarts();
    RunUpdates(kUpdate);
    in_->RunRoutines(RoutineWait::Kind::None);

    // Invokes due this frame, in the order they were made.
    const std::size_t invokeCount = in_->invokes.size();
    for (std::size_t i = 0; i < invokeCount && i < in_->invokes.size(); ++i) {
        auto& inv = in_->invokes[i];
        if (inv.cancelled || !inv.owner) {
            inv.cancelled = true;
            continue;
        }
        if (Time::frameCount <= inv.createdFrame || Time::time + 1e-9 < inv.at) continue;
        auto action = inv.action;
        if (inv.repeat > 0)
            inv.at += inv.repeat;
        else
            inv.cancelled = true;
        if (action) action();
    }
    std::erase_if(in_->invokes, [](const Internals::InvokeEntry& e) { return e.cancelled; });

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update();
    SceneManager::Tick();
    RunUpdates(kLate);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate();
    in_->RunRoutines(RoutineWait::Kind::EndOfFrame);

    for (auto& d : in_->delayedDestroys) {
        if (Time::time + 1e-9 < d.at) continue;
        if (d.object) in_->destroyQueue.push_back(d.object);
        if (d.component) in_->componentDestroyQueue.push_back(d.component);
        d.at = -1;
    }
    std::erase_if(in_->delayedDestroys, [](const auto& d) { return d.at < 0; });
    ProcessDestroys();
    SceneManager::EndOfFrame();
    ProcessDestroys();
    storage::EndFrame();
    inFrame_ = false;
}

void Engine::RunFixedStep() {
    Time::inFixedTimeStep = true;
    Time::deltaTime = Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    ++in_->fixedStepCount;
    RunUpdates(kFixed);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
    in_->RunRoutines(RoutineWait::Kind::FixedUpdate);
    Time::inFixedTimeStep = false;
}

namespace {

// Components lie apart in the heap, so a pass mostly waits for each one to
// load before its hook can run. Asking for one a few places ahead overlaps
// that wait with the hooks running now.
constexpr std::size_t kPrefetchAhead = 4;

template <class Hook>
void RunHooks(Engine::Internals::ComponentList& list, Hook hook) {
    // Components added during the pass are not started yet, so a snapshot of
    // the count is enough; destroyed ones leave null holes. The list may grow
    // during the pass, so it is indexed afresh each time.
    const std::size_t count = list.items.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A hole is a null pointer, which a prefetch passes over harmlessly.
        if (i + kPrefetchAhead < count) __builtin_prefetch(list.items[i + kPrefetchAhead]);
        if (!list.runs[i]) continue;
        hook(list.items[i]);
    }
}

}  // namespace

void Engine::RunUpdates(int which) {
    if (which == kUpdate)
        RunHooks(in_->updateList, [](Component* c) { c->Update(); });
    else if (which == kFixed)
        RunHooks(in_->fixedList, [](Component* c) { c->FixedUpdate(); });
    else
        RunHooks(in_->lateList, [](Component* c) { c->LateUpdate(); });
}

void Engine::ProcessPendingStarts() {
    while (!in_->pendingStart.empty()) {
        auto batch = std::move(in_->pendingStart);
        in_->pendingStart.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            // A component disabled before its Start is queued again when re-enabled.
            if (!c || c->started_ || !c->running_) continue;
            c->started_ = true;
            in_->UpdateRuns(c);
            c->Start();
        }
    }
}

void Engine::ProcessDestroys() {
    while (!in_->destroyQueue.empty() || !in_->componentDestroyQueue.empty()) {
        auto objects = std::move(in_->destroyQueue);
        in_->destroyQueue.clear();
        for (auto& ref : objects)
            if (GameObject* go = ref.Get()) in_->DestroyNow(go);
        auto components = std::move(in_->componentDestroyQueue);
        in_->componentDestroyQueue.clear();
        for (auto& ref : components)
            if (Component* c = ref.Get()) in_->DestroyComponentNow(c);
    }
    // Holes are skipped by every walk; a list is compacted once they make up
    // half of it, so the cost stays in proportion to what was destroyed.
    auto due = [](std::size_t holes, std::size_t size) { return holes > 0 && 2 * holes >= size; };
    if (due(in_->objectHoles, in_->objects.size())) {
        std::erase_if(in_->objects, [](const auto& p) { return !p; });
        for (std::size_t i = 0; i < in_->objects.size(); ++i)
            in_->objects[i]->engineSlot_ = static_cast<int>(i);
        in_->objectHoles = 0;
    }
    auto compact = [&due](Internals::ComponentList& list, int Component::*slot) {
        if (!due(list.holes, list.items.size())) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            Component* c = list.items[i];
            if (!c) continue;
            list.items[kept] = c;
            list.runs[kept] = list.runs[i];
            c->*slot = static_cast<int>(kept++);
        }
        list.items.resize(kept);
        list.runs.resize(kept);
        list.holes = 0;
    };
    compact(in_->updateList, &Component::updateSlot_);
    compact(in_->fixedList, &Component::fixedSlot_);
    compact(in_->lateList, &Component::lateSlot_);
    // Only a class that gained a hole since the last look can have become due.
    for (const int type : in_->typesWithHoles) {
        auto& list = in_->byType[static_cast<std::size_t>(type)];
        list.holesNoted = false;
        compact(list, &Component::typeSlot_);
        // Compacted: a walk now costs no more than the compaction did.
        if (list.holes == 0 && !list.inObjectOrder)
            list.inObjectOrder = Internals::ListInObjectOrder(list);
    }
    in_->typesWithHoles.clear();
}

bool Engine::Internals::HasBroadcastHook(const Component* c) {
    return c->type_->hasFocusHook || c->type_->hasPauseHook || c->type_->hasQuitHook;
}

void Engine::Internals::NoteHooked(Component* c) {
    if (hookedStale || !HasBroadcastHook(c)) return;
    const Component* last = hooked.empty() ? nullptr : hooked.back().Get();
    if (!hooked.empty() && (!last || !InObjectOrder(last, c))) {
        hookedStale = true;
        return;
    }
    hooked.emplace_back(c);
}

void Engine::Broadcast(bool ComponentType::*hasHook, const std::function<void(Component&)>& call) {
    auto& hooked = in_->hooked;
    if (in_->hookedStale) {
        hooked.clear();
        for (auto& go : in_->objects) {
            if (!go) continue;
            for (auto& c : go->components_)
                if (Internals::HasBroadcastHook(c.get())) hooked.emplace_back(c.get());
        }
        in_->hookedStale = false;
    } else {
        std::erase_if(hooked, [](const Ref<Component>& ref) { return !ref; });
    }
    // The scratch is taken, not borrowed: a handler may broadcast in turn.
    std::vector<Ref<Component>> targets;
    targets.swap(in_->broadcastTargets);
    targets.clear();
    // The base class's hooks do nothing: a class without its own is passed over.
    for (const auto& ref : hooked) {
        Component* c = ref.Get();
        if (c->awoken_ && c->type_->*hasHook && c->gameObject->ActiveInHierarchy())
            targets.emplace_back(c);
    }
    for (auto& ref : targets)
        if (Component* c = ref.Get()) call(*c);
    targets.clear();
    if (targets.capacity() > in_->broadcastTargets.capacity()) in_->broadcastTargets.swap(targets);
}

void Engine::SetApplicationFocus(bool focused) {
    focused_ = focused;
    Broadcast(&ComponentType::hasFocusHook,
              [focused](Component& c) { c.OnApplicationFocus(focused); });
    // The app may be killed in the background: what it saved goes to the disk now.
    if (!focused) storage::WriteAndFlush();
}

void Engine::SetApplicationPause(bool paused) {
    Broadcast(&ComponentType::hasPauseHook,
              [paused](Component& c) { c.OnApplicationPause(paused); });
    // As on a device, preferences reach the disk when the app is paused or quits.
    if (paused) {
        Preferences::Save();
        storage::WriteAndFlush();
    }
}

void Engine::Quit() {
    if (quitting_) return;
    quitting_ = true;
    Broadcast(&ComponentType::hasQuitHook, [](Component& c) { c.OnApplicationQuit(); });
    Preferences::Save();
    storage::WriteAndFlush();
}

// ---- Internals ----

bool Engine::Internals::IsBody(const Component* c) {
    return detail::CastCache<Rigidbody>::Matches(c, *c->type_);
}

void Engine::Internals::UpdateRuns(const Component* c) {
    const uint8_t runs = c->running_ && c->started_;
    if (c->updateSlot_ >= 0) updateList.runs[static_cast<std::size_t>(c->updateSlot_)] = runs;
    if (c->fixedSlot_ >= 0) fixedList.runs[static_cast<std::size_t>(c->fixedSlot_)] = runs;
    if (c->lateSlot_ >= 0) lateList.runs[static_cast<std::size_t>(c->lateSlot_)] = runs;
}

void Engine::Internals::RefreshFindFlags(const Component* c) {
    if (c->typeSlot_ < 0) return;
    const GameObject* go = c->gameObject;
    uint8_t flags = 0;
    if (!c->IsDestroyRequested() && !go->IsTemplate() && !go->IsDestroyRequested())
        flags = kFindable | (go->ActiveInHierarchy() ? kActiveFind : 0);
    byType[static_cast<std::size_t>(c->type_->index)].runs[static_cast<std::size_t>(c->typeSlot_)] =
        flags;
}

void Engine::Internals::RefreshFindFlags(const GameObject* object) {
    for (const auto& c : object->components_) RefreshFindFlags(c.get());
}

void Engine::Internals::BodiesChangedUnder(GameObject* root) {
    std::vector<Transform*>& stack = bodyWalk;
    stack.assign(1, root->transform);
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (const auto& c : t->gameObject->components_)
            if (detail::CastCache<Collider>::Matches(c.get(), *c->type_))
                static_cast<Collider*>(c.get())->knownBodyValid_ = false;
        stack.insert(stack.end(), t->children_.begin(), t->children_.end());
    }
}

void Engine::Internals::Register(GameObject* object) {
    object->engineSlot_ = static_cast<int>(objects.size());
    objects.emplace_back(object);
}

void Engine::Internals::ActivateComponent(Component* c) {
    GameObject* go = c->gameObject;
    if (!go->ActiveInHierarchy() || go->hooksDeferred_ || c->IsDestroyRequested()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!go->ActiveInHierarchy()) return;  // Awake may deactivate its object
    }
    if (c->enabled_ && !c->running_) {
        c->running_ = true;
        UpdateRuns(c);
        BodyChanged(c);
        c->OnEnable();
        if (!c->started_) pendingStart.emplace_back(c);
    }
}

void Engine::Internals::DeactivateComponent(Component* c) {
    if (!c->running_) return;
    c->running_ = false;
    UpdateRuns(c);
    BodyChanged(c);
    StopRoutinesOf(c);
    c->OnDisable();
}

void Engine::Internals::DestroyNow(GameObject* object) {
    Ref<GameObject> self(object);
    object->destroyRequested_ = true;
    RefreshFindFlags(object);
    auto children = object->transform->Children();
    for (Transform* child : children)
        if (child->gameObject) DestroyNow(child->gameObject);
    if (!self) return;
    for (auto& c : object->components_) {
        c->destroyRequested_ = true;
        // A body marked for destruction is no longer found, even a disabled one.
        BodyChanged(c.get());
        DeactivateComponent(c.get());
    }
    for (auto& c : object->components_)
        if (c->awoken_) c->OnDestroy();
    if (!self) return;
    for (auto& s : engine->systems_) s->OnDestroyObject(object);
    for (auto& c : object->components_) {
        StopRoutinesOf(c.get());
        ForgetComponent(c.get());
    }
    object->transform->DetachChildren();
    if (Transform* parent = object->transform->Parent())
        std::erase(parent->children_, object->transform);
    object->transform->parent_ = nullptr;
    object->transform->MarkWorldChanged();
    int slot = object->engineSlot_;
    if (slot >= 0 && slot < static_cast<int>(objects.size()) && objects[slot].get() == object) {
        objects[slot].reset();
        ++objectHoles;
    }
}

void Engine::Internals::DestroyComponentNow(Component* c) {
    c->destroyRequested_ = true;
    RefreshFindFlags(c);
    // A body marked for destruction is no longer found, even a disabled one.
    BodyChanged(c);
    DeactivateComponent(c);
    if (c->awoken_) c->OnDestroy();
    StopRoutinesOf(c);
    ForgetComponent(c);
    auto& list = c->gameObject->components_;
    std::erase_if(list, [c](const auto& p) { return p.get() == c; });
}

void Engine::Internals::ForgetComponent(Component* c) {
    auto forget = [](ComponentList& list, int& slot) {
        if (slot < 0) return;
        list.items[static_cast<std::size_t>(slot)] = nullptr;
        list.runs[static_cast<std::size_t>(slot)] = 0;
        ++list.holes;
        slot = -1;
    };
    forget(updateList, c->updateSlot_);
    forget(fixedList, c->fixedSlot_);
    forget(lateList, c->lateSlot_);
    if (c->typeSlot_ < 0) return;
    const int type = c->type_->index;
    ComponentList& ofType = byType[static_cast<std::size_t>(type)];
    forget(ofType, c->typeSlot_);
    // Listed once until the next look, however many holes it gains meanwhile.
    if (!ofType.holesNoted) {
        ofType.holesNoted = true;
        typesWithHoles.push_back(type);
    }
}

void Engine::Internals::FlushDeferred() {
    auto batch = std::move(deferred);
    deferred.clear();
    for (auto& ref : batch)
        if (GameObject* go = ref.Get()) go->hooksDeferred_ = false;
    for (auto& ref : batch) {
        GameObject* go = ref.Get();
        if (!go || !go->ActiveInHierarchy()) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : go->components_) comps.emplace_back(c.get());
        for (auto& c : comps)
            if (c) ActivateComponent(c.Get());
    }
}

}  // namespace engine
