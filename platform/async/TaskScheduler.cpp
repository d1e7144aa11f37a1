/*
 * Keeps callbacks in two maps, one per clock, sorted by due time, with an index from timer id to
 * clock and due time that lets Cancel find an entry without searching. Schedule adds to a map and
 * the index, and Tick takes out what is due and runs it. One mutex guards all of this, but timer
 * callbacks are run and destroyed after it is released, because they may schedule or cancel timers
 * themselves and the mutex is not recursive.
 */
#include "platform/async/TaskScheduler.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Time.h"

namespace engine {
namespace {

// Ordered by due time, then by id (creation order).
using TimerKey = std::pair<double, TaskScheduler::TimerId>;

struct Timers {
    std::mutex mutex;
    std::map<TimerKey, std::function<void()>> game;
    std::map<TimerKey, std::function<void()>> real;
    std::unordered_map<TaskScheduler::TimerId, std::pair<bool, double>>
        index;  // id -> (realtime, due)
    TaskScheduler::TimerId nextId = 1;
    TaskScheduler::UnobservedHandler unobserved;

    // Freeing a timer can free the tasks waiting on it, whose clean-up may
    // call back in here, so the timers go while the members still live.
    ~Timers() {
        // Destroying g and r may schedule new timers, so the swap repeats until a pass finds both
        // maps empty.
        for (;;) {
            std::map<TimerKey, std::function<void()>> g, r;
            {
                std::lock_guard lock(mutex);
                if (game.empty() && real.empty()) break;
                g.swap(game);
                r.swap(real);
                index.clear();
            }
        }
    }
};

Timers& TheTimers() {
    static Timers timers;
    return timers;
}

std::string Describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

// Moves the due timers of one clock out of `timers`, leaving the later ones.
void TakeDue(std::map<TimerKey, std::function<void()>>& timers, double now,
             TaskScheduler::TimerId idLimit, Timers& all, std::vector<std::function<void()>>& out) {
    // The map is sorted by due time, so the first entry later than `now` ends the scan.
    for (auto it = timers.begin(); it != timers.end() && it->first.first <= now;) {
        if (it->first.second >= idLimit) {
            ++it;
            continue;
        }
        // From here on Cancel returns false for this id, even though its action may still be
        // waiting its turn. If A and B are due in one tick and A cancels B, B still runs.
        all.index.erase(it->first.second);
        out.push_back(std::move(it->second));
        it = timers.erase(it);
    }
}

}  // namespace

void TaskScheduler::Tick() {
    auto& t = TheTimers();
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(t.mutex);
        TimerId idLimit = t.nextId;
        TakeDue(t.game, Time::time, idLimit, t, due);
        TakeDue(t.real, Time::realtimeSinceStartup, idLimit, t, due);
    }
    // The whole batch left the maps before the first action runs, so a zero-delay timer scheduled
    // by an action is not in it and waits for the next Tick.
    for (auto& action : due) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("TaskScheduler: a timer failed: ") + e.what());
        }
        action = nullptr;  // free what it holds before the next one runs
    }
}

TaskScheduler::TimerId TaskScheduler::Schedule(double seconds, bool realtime,
                                               std::function<void()> action) {
    // A NaN due time would break the ordering that the map's keys rely on.
    if (!(seconds > 0.0)) seconds = 0.0;  // also NaN
    auto& t = TheTimers();
    std::lock_guard lock(t.mutex);
    // With Time::time at 12.0 and a delay of 0.5, the key is 12.5 and the action runs at the first
    // Tick that sees 12.5 or more.
    double due = (realtime ? Time::realtimeSinceStartup : Time::time) + seconds;
    TimerId id = t.nextId++;
    (realtime ? t.real : t.game).emplace(TimerKey{due, id}, std::move(action));
    t.index.emplace(id, std::make_pair(realtime, due));
    return id;
}

bool TaskScheduler::Cancel(TimerId id) {
    std::function<void()> dropped;  // destroyed outside the lock: it may cancel others
    auto& t = TheTimers();
    {
        std::lock_guard lock(t.mutex);
        auto it = t.index.find(id);
        if (it == t.index.end()) return false;
        auto& timers = it->second.first ? t.real : t.game;
        // The index stores the same double that went into the key, so the rebuilt key matches
        // exactly.
        auto found = timers.find(TimerKey{it->second.second, id});
        if (found != timers.end()) {
            dropped = std::move(found->second);
            timers.erase(found);
        }
        t.index.erase(it);
    }
    return true;
}

std::size_t TaskScheduler::PendingTimers() {
    auto& t = TheTimers();
    std::lock_guard lock(t.mutex);
    return t.index.size();
}

void TaskScheduler::Reset() {
    // Declared outside the locked block so that the dropped callbacks are destroyed after the
    // mutex is released. A timer scheduled during that destruction stays pending.
    std::map<TimerKey, std::function<void()>> game;
    std::map<TimerKey, std::function<void()>> real;
    auto& t = TheTimers();
    {
        std::lock_guard lock(t.mutex);
        game.swap(t.game);
        real.swap(t.real);
        t.index.clear();
    }
}

void TaskScheduler::SetUnobservedExceptionHandler(UnobservedHandler handler) {
    auto& t = TheTimers();
    std::lock_guard lock(t.mutex);
    t.unobserved = std::move(handler);
}

void TaskScheduler::ReportUnobservedException(std::exception_ptr error) {
    UnobservedHandler handler;
    {
        auto& t = TheTimers();
        std::lock_guard lock(t.mutex);
        // Calling a copy leaves the mutex free, so the handler may schedule timers or replace
        // itself.
        handler = t.unobserved;
    }
    if (handler) {
        handler(error);
    } else {
        Log::Error("Unobserved task exception: " + Describe(error));
    }
}

}  // namespace engine
