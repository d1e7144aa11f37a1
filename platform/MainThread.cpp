/*
 * Hands callbacks from any thread to the main thread through one process-wide list guarded by a
 * mutex. Post appends and wakes waiters, Drain takes the whole list and runs it on its caller, and
 * WaitForWork sleeps until the list is non-empty without removing anything.
 */
#include "platform/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable posted;
    // A vector, not a deque: an empty one costs no allocation, and the frame
    // loop drains once a frame whether anything was posted or not.
    std::vector<std::function<void()>> actions;
    std::thread::id mainThread{};
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> action) {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.actions.push_back(std::move(action));
    q.posted.notify_all();
}

int MainThread::Drain() {
    auto& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        if (q.mainThread == std::thread::id{}) q.mainThread = std::this_thread::get_id();
        // Swapping the list out lets actions run without the lock, so an action may itself call
        // Post; it would deadlock if the mutex were still held.
        batch.swap(q.actions);
    }
    int ran = 0;
    for (auto& action : batch) {
        // An empty function is skipped yet still counted as run.
        if (action) action();
        ++ran;
    }
    return ran;
}

void MainThread::MarkCurrent() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.mainThread = std::this_thread::get_id();
}

bool MainThread::IsCurrent() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // False on every thread until one is marked, since a default id matches no running thread.
    return q.mainThread == std::this_thread::get_id();
}

std::size_t MainThread::Pending() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.actions.size();
}

bool MainThread::WaitForWork(double timeoutSeconds) {
    auto& q = TheQueue();
    std::unique_lock lock(q.mutex);
    return q.posted.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return !q.actions.empty(); });
}

}  // namespace engine
