#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
// dropped once the owner is destroyed.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy (a widget instantiated from a template) takes the live listeners,
    // never the dispatch state of the original.
    Event(const Event& other) : entries_(other.entries_), nextId_(other.nextId_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }
    Event& operator=(const Event& other) {
        if (this != &other) {
            Clear();
            for (const auto& e : other.entries_)
                if (e.handler) entries_.push_back(e);
            nextId_ = std::max(nextId_, other.nextId_);
        }
        return *this;
    }

    EventHandle Subscribe(Handler handler) { return Add(std::move(handler), ObjectId{}, false); }
    EventHandle Subscribe(const Object* owner, Handler handler) {
        return Add(std::move(handler), owner ? owner->Id() : ObjectId{}, owner != nullptr);
    }

    // Clears the handle; unknown or empty handles are ignored.
    void Unsubscribe(EventHandle& handle) {
        for (auto& e : entries_)
            if (e.id == handle.id) e.handler = nullptr;
        handle = {};
        Compact();
    }

    void Invoke(Args... args) const {
        ++depth_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries_[i].handler) continue;
            if (entries_[i].owned && !Object::IsAlive(entries_[i].owner)) {
                entries_[i].handler = nullptr;
                continue;
            }
            // Keep the handler alive even if it unsubscribes itself mid-call.
            auto handler = entries_[i].handler;
            (*handler)(args...);
        }
        --depth_;
        Compact();
    }

    void Clear() {
        for (auto& e : entries_) e.handler = nullptr;
        Compact();
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& e : entries_)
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

    EventHandle Add(Handler handler, ObjectId owner, bool owned) {
        if (!handler) return {};
        uint64_t id = ++nextId_;
        entries_.push_back({id, owner, owned, std::make_shared<Handler>(std::move(handler))});
        return {id};
    }

    void Compact() const {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }

    mutable std::vector<Entry> entries_;
    mutable int depth_ = 0;
    uint64_t nextId_ = 0;
};

}  // namespace engine
