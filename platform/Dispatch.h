#pragma once

namespace engine {

// Marks a call that delivers to listeners: an event's handlers, a click, a
// scene's builder. While one is open, a scene load waits for the frame
// boundary instead of tearing down the scene under the caller's feet (the
// widget whose handler asked for the load is usually part of that scene).
// Scopes nest; with no engine running they do nothing.
class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    // True while any scope is open on the running engine.
    static bool Active();
};

}  // namespace engine
