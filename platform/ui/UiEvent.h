#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Event.h"
#include "platform/Object.h"

namespace engine {

// The listener list of a widget (a button's click, a slider's value change).
// AddListener returns a handle for RemoveListener. Changing the list while it
// is being invoked is safe: a listener removed during the call is not called
// afterwards, one added during the call is first called on the next invoke.
// A listener given an owner is dropped once the owner is destroyed, so a
// destroyed component is never called. Copying a widget (instantiating a
// template) copies its listeners, as a designer would bind them.
template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent& other) : entries_(other.entries_), nextId_(other.nextId_) {
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }
    UiEvent& operator=(const UiEvent& other) {
        if (this != &other) {
            for (auto& e : entries_) e.handler = nullptr;
            Compact();
            for (const auto& e : other.entries_)
                if (e.handler) entries_.push_back(e);
            nextId_ = std::max(nextId_, other.nextId_);
        }
        return *this;
    }

    EventHandle AddListener(Handler handler) { return Add(std::move(handler), ObjectId{}, false); }
    EventHandle AddListener(const Object* owner, Handler handler) {
        return Add(std::move(handler), owner ? owner->Id() : ObjectId{}, owner != nullptr);
    }
    // Clears the handle; unknown or empty handles are ignored.
    void RemoveListener(EventHandle& handle) {
        for (auto& e : entries_)
            if (e.id == handle.id) e.handler = nullptr;
        handle = {};
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e.handler = nullptr;
        Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count && i < entries_.size(); ++i) {
            if (!entries_[i].handler) continue;
            if (entries_[i].owned && !Object::IsAlive(entries_[i].owner)) {
                entries_[i].handler = nullptr;
                continue;
            }
            // Held here so a listener may remove itself while it runs.
            auto handler = entries_[i].handler;
            (*handler)(args...);
        }
        --depth_;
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
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
    }

    std::vector<Entry> entries_;
    int depth_ = 0;  // nesting of Invoke; never copied
    uint64_t nextId_ = 0;
};

}  // namespace engine
