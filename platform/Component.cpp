/*
 * Implements the component calls that need the running engine: switching a component on or off,
 * starting and stopping routines, and timed calls. Routines and timed calls live in the current
 * engine's lists, not in the component, each tagged with its owner, so stopping or cancelling
 * means finding entries that belong to this component.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/EngineInternals.h"
#include "platform/Time.h"

namespace engine {

Component::~Component() = default;

namespace {
int typeCount = 0;
}

int detail::NextComponentTypeIndex() {
    // A component class takes its number once, when ComponentType::Of first builds its static
    // entry, so numbers follow the order of first use and have no gaps.
    return typeCount++;
}
int detail::ComponentTypeCount() {
    return typeCount;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    auto& in = Engine::Current().In();
    if (enabled)
        in.ActivateComponent(this);
    else
        in.DeactivateComponent(this);
}

const std::string& Component::Name() const {
    return gameObject->name;
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject->tag == tag;
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!routine.Valid()) return {};
    auto& in = Engine::Current().In();
    if (!running_) {
        // As a disabled component cannot run routines, the routine is dropped.
        Log::Warning("Coroutine couldn't be started because '" + gameObject->name +
                     "' is inactive or disabled");
        return {};
    }
    auto entry = std::make_unique<Engine::Internals::RoutineEntry>();
    entry->id = ++in.nextRoutineId;
    entry->owner = this;
    entry->ownerKey = this;
    // This is the entry's position in the list, so it must be read before the push_back below.
    entry->index = in.routines.size();
    ++in.routineOwners[this];
    entry->stack.push_back(routine.Release());
    auto* raw = entry.get();
    in.routines.push_back(std::move(entry));
    in.routineIds.push_back(raw->id);
    RoutineHandle handle{raw->id};
    // The entry is listed and counted for its owner before it is first resumed.
    in.ResumeEntry(*raw, true, RoutineWait::Kind::None);
    return handle;
}

void Component::StopCoroutine(RoutineHandle& handle) {
    auto& in = Engine::Current().In();
    // A handle to another component's routine stops nothing, yet the handle is cleared either way.
    if (auto* e = in.FindRoutine(handle.id); e && e->owner.Get() == this) in.NoteStopped(*e);
    handle = {};
}

void Component::StopAllCoroutines() {
    Engine::Current().In().StopRoutinesOf(this);
}

void Component::Invoke(std::string name, std::function<void()> action, float delaySeconds) {
    auto& in = Engine::Current().In();
    // Called at game time 12 with a delay of 0.5, this is due at 12.5; the repeat interval is 0
    // for a single call.
    in.invokes.push_back({this, std::move(name), std::move(action), Time::time + delaySeconds, 0.0f,
                          Time::frameCount});
}

void Component::InvokeRepeating(std::string name, std::function<void()> action, float delaySeconds,
                                float repeatSeconds) {
    auto& in = Engine::Current().In();
    in.invokes.push_back({this, std::move(name), std::move(action), Time::time + delaySeconds,
                          repeatSeconds, Time::frameCount});
}

void Component::CancelInvoke(std::string_view name) {
    // Matches are marked, not erased, so the list keeps its size during the loop, and several
    // calls under one name are all cancelled.
    for (auto& inv : Engine::Current().In().invokes)
        if (inv.owner.Get() == this && inv.name == name) inv.cancelled = true;
}

void Component::CancelInvoke() {
    for (auto& inv : Engine::Current().In().invokes)
        if (inv.owner.Get() == this) inv.cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const {
    for (const auto& inv : Engine::Current().In().invokes)
        if (!inv.cancelled && inv.owner.Get() == this && inv.name == name) return true;
    return false;
}

}  // namespace engine
