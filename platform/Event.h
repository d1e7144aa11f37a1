#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Object.h"

namespace engine {

// Identifies one subscription; zero means "not subscribed".
struct EventHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// A static event of the system: listeners subscribe and unsubscribe by handle.
// Subscribing or unsubscribing while the event is being raised is safe: a
// listener removed during dispatch is not called afterwards, one added during
// dispatch is first called on the next raise. A listener given an owner is
// dropped once the owner is destroyed. A handler may destroy the event itself
// (or the object holding it, a widget torn down by its own click): the raise
// then stops calling listeners and returns without touching the event again.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy (a widget instantiated from a template) takes the live listeners,
    // never the dispatch state of the original.
    Event(const Event& other) : nextId_(other.nextId_) { CopyLiveFrom(other); }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            CopyLiveFrom(other);
            nextId_ = std::max(nextId_, other.nextId_);
        }
        return *this;
    }
    ~Event() {
        if (state_) state_->destroyed = true;
    }

    EventHandle Subscribe(Handler handler) { return Add(std::move(handler), ObjectId{}, false); }
    EventHandle Subscribe(const Object* owner, Handler handler) {
        return Add(std::move(handler), owner ? owner->Id() : ObjectId{}, owner != nullptr);
    }

    // Clears the handle; unknown or empty handles are ignored.
    void Unsubscribe(EventHandle& handle) {
        if (state_)
            for (auto& e : state_->entries)
                if (e.id == handle.id) e.handler = nullptr;
        handle = {};
        Compact();
    }

    void Invoke(Args... args) const {
        if (!state_) return;
        // Held here, the list outlives this event if a handler destroys it.
        const std::shared_ptr<State> state = state_;
        DispatchScope dispatch;
        ++state->depth;
        const std::size_t count = state->entries.size();
        for (std::size_t i = 0; i < count && !state->destroyed; ++i) {
            Entry& entry = state->entries[i];
            if (!entry.handler) continue;
            if (entry.owned && !Object::IsAlive(entry.owner)) {
                entry.handler = nullptr;
                continue;
            }
            // Keep the handler alive even if it unsubscribes itself mid-call.
            auto handler = entry.handler;
            (*handler)(args...);
        }
        --state->depth;
        if (!state->destroyed) Compact();
    }

    void Clear() {
        if (!state_) return;
        for (auto& e : state_->entries) e.handler = nullptr;
        Compact();
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        if (state_)
            for (const auto& e : state_->entries)
                if (e.handler && (!e.owned || Object::IsAlive(e.owner))) ++n;
        return n;
    }

private:
    struct Entry {
        uint64_t id;
        ObjectId owner;
        bool owned;
        std::shared_ptr<Handler> handler;
    };
    // Shared with a running Invoke, so a handler that frees the event leaves
    // the loop something valid to read; `destroyed` tells it to stop.
    struct State {
        std::vector<Entry> entries;
        int depth = 0;
        bool destroyed = false;
    };

    EventHandle Add(Handler handler, ObjectId owner, bool owned) {
        if (!handler) return {};
        uint64_t id = ++nextId_;
        if (!state_) state_ = std::make_shared<State>();
        state_->entries.push_back(
            {id, owner, owned, std::make_shared<Handler>(std::move(handler))});
        return {id};
    }

    void CopyLiveFrom(const Event& other) {
        if (!other.state_) return;
        for (const auto& e : other.state_->entries) {
            if (!e.handler) continue;
            if (!state_) state_ = std::make_shared<State>();
            state_->entries.push_back(e);
        }
    }

    void Compact() const {
        if (!state_ || state_->depth > 0) return;
        std::erase_if(state_->entries, [](const Entry& e) { return !e.handler; });
    }

    // Made on the first subscription: most widgets' events never get one.
    std::shared_ptr<State> state_;
    uint64_t nextId_ = 0;
};

}  // namespace engine
