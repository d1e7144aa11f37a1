#pragma once

#include <utility>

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
class UiEvent : private Event<Args...> {
    using Base = Event<Args...>;

public:
    using typename Base::Handler;

    EventHandle AddListener(Handler handler) { return Base::Subscribe(std::move(handler)); }
    EventHandle AddListener(const Object* owner, Handler handler) {
        return Base::Subscribe(owner, std::move(handler));
    }
    // Clears the handle; unknown or empty handles are ignored.
    void RemoveListener(EventHandle& handle) { Base::Unsubscribe(handle); }
    void RemoveAllListeners() { Base::Clear(); }

    using Base::Invoke;
    using Base::ListenerCount;
};

}  // namespace engine
