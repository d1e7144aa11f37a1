#include "platform/Routine.h"

#include <exception>

#include "platform/Engine.h"
#include "platform/EngineInternals.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in a routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in a routine");
    }
}

void Routine::await_suspend(Handle parent) {
    auto& in = Engine::Current().In();
    parent.promise().wait = {};
    if (in.currentRoutine)
        in.currentRoutine->stack.push_back(Release());
    else
        Log::Error("A routine was awaited outside a running routine");
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    promise.wait = std::move(wait);
    promise.wait.suspendedFrame = promise.wait.kind == RoutineWait::Kind::FixedUpdate
                                      ? Engine::Current().In().fixedStepCount
                                      : Time::frameCount;
}

detail::WaitAwaiter NextFrame() { return {{RoutineWait::Kind::NextFrame, 0, -1, {}}}; }
detail::WaitAwaiter WaitForSeconds(double s) {
    return {{RoutineWait::Kind::Seconds, Time::time + s, -1, {}}};
}
detail::WaitAwaiter WaitForSecondsRealtime(double s) {
    return {{RoutineWait::Kind::RealSeconds, Time::realtimeSinceStartup + s, -1, {}}};
}
detail::WaitAwaiter WaitForEndOfFrame() { return {{RoutineWait::Kind::EndOfFrame, 0, -1, {}}}; }
detail::WaitAwaiter WaitForFixedUpdate() { return {{RoutineWait::Kind::FixedUpdate, 0, -1, {}}}; }
detail::WaitAwaiter WaitUntil(std::function<bool()> c) {
    return {{RoutineWait::Kind::Until, 0, -1, std::move(c)}};
}
detail::WaitAwaiter WaitWhile(std::function<bool()> c) {
    return {{RoutineWait::Kind::While, 0, -1, std::move(c)}};
}

namespace {

bool IsReady(const RoutineWait& w, RoutineWait::Kind phase, long long fixedStep) {
    using K = RoutineWait::Kind;
    if (phase == K::EndOfFrame) return w.kind == K::EndOfFrame;
    if (phase == K::FixedUpdate) return w.kind == K::FixedUpdate && fixedStep > w.suspendedFrame;
    if (w.kind == K::EndOfFrame || w.kind == K::FixedUpdate) return false;
    if (w.kind == K::None) return true;
    if (Time::frameCount <= w.suspendedFrame) return false;
    switch (w.kind) {
        case K::NextFrame: return true;
        case K::Seconds: return Time::time + 1e-9 >= w.resumeAt;
        case K::RealSeconds: return Time::realtimeSinceStartup + 1e-9 >= w.resumeAt;
        case K::Until: return !w.predicate || w.predicate();
        case K::While: return !w.predicate || !w.predicate();
        default: return false;
    }
}

}  // namespace

void Engine::Internals::ResumeEntry(RoutineEntry& entry, bool first, RoutineWait::Kind phase) {
    RoutineEntry* previous = currentRoutine;
    currentRoutine = &entry;
    entry.running = true;
    bool force = first;
    while (!entry.stopped && !entry.stack.empty()) {
        if (!entry.owner) {
            entry.stopped = true;
            break;
        }
        Routine::Handle top = entry.stack.back();
        if (!force && !IsReady(top.promise().wait, phase, fixedStepCount)) break;
        force = false;
        top.resume();
        if (entry.stopped) break;
        if (top.done()) {
            top.destroy();
            entry.stack.pop_back();
            // The awaiting routine goes on at once.
            if (!entry.stack.empty()) force = true;
            continue;
        }
        if (entry.stack.back() != top) force = true;  // a nested routine was pushed
        else break;
    }
    entry.running = false;
    currentRoutine = previous;
    if (entry.stack.empty()) entry.stopped = true;
}

void Engine::Internals::RunRoutines(RoutineWait::Kind phase) {
    const std::size_t count = routines.size();
    for (std::size_t i = 0; i < count && i < routines.size(); ++i) {
        RoutineEntry& e = *routines[i];
        if (e.stopped || e.running) continue;
        ResumeEntry(e, false, phase);
    }
    if (currentRoutine) return;  // never free frames while one is on the stack
    std::erase_if(routines, [](const std::unique_ptr<RoutineEntry>& e) {
        if (!e->stopped || e->running) return false;
        for (auto h : e->stack) h.destroy();
        return true;
    });
}

void Engine::Internals::StopRoutinesOf(const Component* c) {
    for (auto& e : routines)
        if (e->owner.Get() == c || !e->owner) e->stopped = true;
}

}  // namespace engine
