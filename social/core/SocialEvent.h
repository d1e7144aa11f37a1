#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/Event.h"

// An event of the social client that any thread may subscribe to. A raise
// calls the handlers subscribed when it began, in subscription order, outside
// the lock, so a handler may subscribe or unsubscribe without deadlock.
template <class... Args>
class SocialEvent {
public:
    using Handler = std::function<void(Args...)>;

    engine::EventHandle Subscribe(Handler handler) {
        if (!handler) return {};
        std::lock_guard lock(mutex_);
        const std::uint64_t id = ++nextId_;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return {id};
    }

    // Clears the handle; unknown or empty handles are ignored.
    void Unsubscribe(engine::EventHandle& handle) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [&](const Entry& e) { return e.id == handle.id; });
        handle = {};
    }

    void Invoke(Args... args) const {
        for (const auto& handler : Snapshot()) (*handler)(args...);
    }

    // As Invoke, but each handler runs in its own guard: one that throws is
    // reported to `onFailure` with its message and the later ones still run.
    template <class OnFailure>
    void InvokeGuarded(const OnFailure& onFailure, Args... args) const {
        for (const auto& handler : Snapshot()) {
            try {
                (*handler)(args...);
            } catch (const std::exception& e) {
                onFailure(std::string(e.what()));
            } catch (...) {
                onFailure(std::string("unknown error"));
            }
        }
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }

    std::size_t ListenerCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

private:
    std::vector<std::shared_ptr<Handler>> Snapshot() const {
        std::vector<std::shared_ptr<Handler>> snapshot;
        std::lock_guard lock(mutex_);
        snapshot.reserve(handlers_.size());
        for (const Entry& e : handlers_) snapshot.push_back(e.handler);
        return snapshot;
    }

    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    std::uint64_t nextId_ = 0;
};
