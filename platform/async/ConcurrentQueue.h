#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

// A first-in-first-out queue any thread may fill and any thread may empty,
// for hand-offs that a component drains itself each frame (MainThread is the
// engine-wide one).
template <class T>
class ConcurrentQueue {
public:
    void Enqueue(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    std::optional<T> TryDequeue() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    // Everything queued so far, in order; items queued meanwhile wait for the next call.
    std::deque<T> TakeAll() {
        std::deque<T> taken;
        std::lock_guard lock(mutex_);
        taken.swap(items_);
        return taken;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    bool IsEmpty() const { return Count() == 0; }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
};

}  // namespace engine
