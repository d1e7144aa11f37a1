/*
 * Runs coroutines as entries, each holding a stack of frames with the innermost awaited routine on
 * top. When an entry suspends, ScheduleRoutine files a slot for it in the list or heap that fits
 * its wait. RunRoutines collects the slots due in a phase, resumes their entries in start order
 * through ResumeEntry, and finally frees the stopped ones. Slots are never withdrawn when they go
 * stale: an entry's ticket tells its latest slot from older ones.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/Engine.h"
#include "platform/EngineInternals.h"
#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {

// Returning from here takes the coroutine to its final suspend point, so a routine that awaited
// this one carries on as if it had ended normally.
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
    // Release hands the nested frame to the entry, which destroys it from now on. ResumeEntry sees
    // the new top of the stack and starts it at once.
    if (in.currentRoutine)
        in.currentRoutine->stack.push_back(Release());
    else
        Log::Error("A routine was awaited outside a running routine");
}

// Stamps the wait with the counter IsReady will compare it to: fixed steps for FixedUpdate, frames
// for the rest.
void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& promise = h.promise();
    promise.wait = std::move(wait);
    promise.wait.suspendedFrame = promise.wait.kind == RoutineWait::Kind::FixedUpdate
                                      ? Engine::Current().In().fixedStepCount
                                      : Time::frameCount;
}

detail::WaitAwaiter NextFrame() {
    return {{RoutineWait::Kind::NextFrame, 0, -1, {}}};
}
detail::WaitAwaiter WaitForSeconds(double s) {
    // The wake time is fixed when this is called, not when the result is awaited: at time 10, a
    // wait of 2 seconds resumes at 12.
    return {{RoutineWait::Kind::Seconds, Time::time + s, -1, {}}};
}
detail::WaitAwaiter WaitForSecondsRealtime(double s) {
    return {{RoutineWait::Kind::RealSeconds, Time::realtimeSinceStartup + s, -1, {}}};
}
detail::WaitAwaiter WaitForEndOfFrame() {
    return {{RoutineWait::Kind::EndOfFrame, 0, -1, {}}};
}
detail::WaitAwaiter WaitForFixedUpdate() {
    return {{RoutineWait::Kind::FixedUpdate, 0, -1, {}}};
}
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
    // The count must have moved on, so a wait begun in step 7 resumes in step 8 at the earliest.
    if (phase == K::FixedUpdate) return w.kind == K::FixedUpdate && fixedStep > w.suspendedFrame;
    if (w.kind == K::EndOfFrame || w.kind == K::FixedUpdate) return false;
    if (w.kind == K::None) return true;
    // Even a wait of zero seconds, or a condition that already holds, lasts until a later frame.
    if (Time::frameCount <= w.suspendedFrame) return false;
    switch (w.kind) {
        case K::NextFrame:
            return true;
        case K::Seconds:
            // The tolerance absorbs rounding in the summed time, which could otherwise cost one
            // more frame.
            return Time::time + 1e-9 >= w.resumeAt;
        case K::RealSeconds:
            return Time::realtimeSinceStartup + 1e-9 >= w.resumeAt;
        case K::Until:
            // An empty predicate counts as met, here and for While, so it cannot hold a routine
            // forever.
            return !w.predicate || w.predicate();
        case K::While:
            return !w.predicate || !w.predicate();
        default:
            return false;
    }
}

}  // namespace

// Runs an entry until its innermost routine has to wait. If A awaits B, the stack becomes A, B and
// B starts at once; when B ends, its frame is popped and A continues in the same call. If B waits
// instead, the loop ends and the entry is filed under B's wait.
void Engine::Internals::ResumeEntry(RoutineEntry& entry, bool first, RoutineWait::Kind phase) {
    // Saved and restored because a routine may cause another one to be resumed inside it.
    RoutineEntry* previous = currentRoutine;
    currentRoutine = &entry;
    // Keeps a nested pass from resuming this entry again or freeing its frames.
    entry.running = true;
    bool force = first;
    while (!entry.stopped && !entry.stack.empty()) {
        // Tested before each resume, so a routine does not run on after its owner is destroyed.
        if (!entry.owner) {
            entry.stopped = true;
            break;
        }
        Routine::Handle top = entry.stack.back();
        if (!force && !IsReady(top.promise().wait, phase, fixedStepCount)) break;
        force = false;
        top.resume();
        if (entry.stopped) break;
        // The final suspend point keeps a finished frame alive, so it must be destroyed by hand.
        if (top.done()) {
            top.destroy();
            entry.stack.pop_back();
            // The awaiting routine goes on at once.
            if (!entry.stack.empty()) force = true;
            continue;
        }
        if (entry.stack.back() != top)
            force = true;  // a nested routine was pushed
        else
            break;
    }
    entry.running = false;
    currentRoutine = previous;
    if (entry.stack.empty()) entry.stopped = true;
    if (entry.stopped)
        NoteStopped(entry);
    else
        ScheduleRoutine(entry);
}

namespace {

using Slot = Engine::Internals::RoutineSlot;

// Min-heap order: the earliest wake on top, ties by start order. A type, not
// a function, so the heap algorithms inline the comparison.
struct WakesLater {
    bool operator()(const Slot& x, const Slot& y) const {
        return x.wakeAt != y.wakeAt ? x.wakeAt > y.wakeAt : x.id > y.id;
    }
};

// Moves every wake due by `now` from `heap` to `due`, with the tolerance the
// wait itself uses.
void TakeDue(std::vector<Slot>& heap, double now, std::vector<Slot>& due) {
    while (!heap.empty() && now + 1e-9 >= heap.front().wakeAt) {
        std::pop_heap(heap.begin(), heap.end(), WakesLater{});
        due.push_back(heap.back());
        heap.pop_back();
    }
}

void TakeAll(std::vector<Slot>& list, std::vector<Slot>& due) {
    due.insert(due.end(), list.begin(), list.end());
    list.clear();
}

}  // namespace

// Relies on routineIds being in ascending order and parallel to routines: the position of an id is
// the position of its entry.
Engine::Internals::RoutineEntry* Engine::Internals::FindRoutine(uint64_t id) const {
    const auto it = std::lower_bound(routineIds.begin(), routineIds.end(), id);
    return it != routineIds.end() && *it == id ? routines[it - routineIds.begin()].get() : nullptr;
}

Engine::Internals::RoutineEntry* Engine::Internals::FindRoutine(const RoutineSlot& slot) const {
    // The stored position is only a hint. Freeing entries shifts later ones down, and then the id
    // no longer matches and the binary search takes over.
    if (slot.where < routineIds.size() && routineIds[slot.where] == slot.id)
        return routines[slot.where].get();
    return FindRoutine(slot.id);
}

void Engine::Internals::ScheduleRoutine(RoutineEntry& entry) {
    const RoutineWait& wait = entry.stack.back().promise().wait;
    // Raising the ticket makes every earlier slot of this entry stale. The stack must not be empty
    // here.
    const Slot slot{entry.id, ++entry.ticket, wait.resumeAt, entry.index};
    auto wake = [this, &slot](std::vector<Slot>& heap) {
        // Stopped entries leave their wakes behind; past twice the live
        // entries they are swept, so a heap never outgrows what runs.
        if (heap.size() > 2 * routines.size() + 32) {
            std::erase_if(heap, [this](const Slot& s) {
                const RoutineEntry* e = FindRoutine(s);
                return !e || e->ticket != s.ticket;
            });
            // Erasing from the middle breaks the heap order, which push_heap relies on.
            std::make_heap(heap.begin(), heap.end(), WakesLater{});
        }
        heap.push_back(slot);
        std::push_heap(heap.begin(), heap.end(), WakesLater{});
    };
    using K = RoutineWait::Kind;
    switch (wait.kind) {
        case K::Seconds:
            wake(gameTimeWakes);
            break;
        case K::RealSeconds:
            wake(realTimeWakes);
            break;
        case K::EndOfFrame:
            endOfFrameWaits.push_back(slot);
            break;
        case K::FixedUpdate:
            fixedStepWaits.push_back(slot);
            break;
        default:
            // NextFrame, Until and While have no known wake time, so they are tested on each
            // ordinary pass.
            everyFrameWaits.push_back(slot);
            break;
    }
}

void Engine::Internals::RunRoutines(RoutineWait::Kind phase) {
    using K = RoutineWait::Kind;
    // The scratch is taken, not borrowed: a routine may step a nested pass.
    std::vector<Slot> due;
    due.swap(dueRoutines);
    due.clear();
    if (phase == K::EndOfFrame) {
        TakeAll(endOfFrameWaits, due);
    } else if (phase == K::FixedUpdate) {
        TakeAll(fixedStepWaits, due);
    } else {
        TakeAll(everyFrameWaits, due);
        TakeDue(gameTimeWakes, Time::time, due);
        TakeDue(realTimeWakes, Time::realtimeSinceStartup, due);
    }
    // The slots come from several lists, and sorting by id restores start order across them.
    std::sort(due.begin(), due.end(), [](const Slot& x, const Slot& y) { return x.id < y.id; });
    // Entries started or filed again during the pass land in the member
    // lists, not in `due`, so each is visited at most once, as before.
    for (const Slot& slot : due) {
        RoutineEntry* e = FindRoutine(slot);
        // Skips entries that are gone, were filed again since, have stopped, or are further up the
        // call stack in an outer pass.
        if (!e || e->ticket != slot.ticket || e->stopped || e->running) continue;
        ResumeEntry(*e, false, phase);
    }
    due.clear();
    // A nested pass may have handed back a buffer of its own; the larger one is kept for reuse.
    if (due.capacity() > dueRoutines.capacity()) dueRoutines.swap(due);
    if (currentRoutine || !routinesStopped) return;  // never free frames while one is on the stack
    routinesStopped = false;
    // Every stopped entry lies at or after firstStopped.
    std::size_t kept = std::min(firstStopped, routines.size());
    firstStopped = SIZE_MAX;
    // Closes the gaps in order, which keeps the ids sorted. With ids 3, 5, 8 and 5 stopped, 8
    // moves from position 2 to 1 and its index is updated to match.
    for (std::size_t i = kept; i < routines.size(); ++i) {
        std::unique_ptr<RoutineEntry>& e = routines[i];
        if (e->stopped && !e->running) {
            // Awaiting emptied the nested Routine's handle, so destroying the parent's frame does
            // not free the nested one a second time.
            for (auto h : e->stack) h.destroy();
            // Counts the owner's entries down and drops the key at zero, so StopRoutinesOf can
            // return early for components without routines.
            if (auto it = routineOwners.find(e->ownerKey);
                it != routineOwners.end() && --it->second <= 0)
                routineOwners.erase(it);
            continue;
        }
        if (e->stopped) firstStopped = std::min(firstStopped, kept);  // running: freed later
        if (kept != i) {
            e->index = kept;
            routines[kept] = std::move(e);
            routineIds[kept] = routineIds[i];
        }
        ++kept;
    }
    routines.resize(kept);
    routineIds.resize(kept);
}

void Engine::Internals::StopRoutinesOf(const Component* c) {
    // An entry outlives its owner only stopped: owners stop theirs before they go.
    if (!routineOwners.contains(c)) return;
    for (auto& e : routines)
        if (e->owner.Get() == c || !e->owner) NoteStopped(*e);
}

}  // namespace engine
