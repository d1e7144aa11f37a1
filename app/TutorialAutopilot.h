#pragma once

#include <optional>

#include "platform/Math.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace app {

// The autopilot's part in the tutorial: it taps (a touch posted at the
// button's screen point) the button of any highlight that shows its hand, and
// closes the daily-quest panel when the tutorial's step waits for that.
class TutorialAutopilot {
public:
    // Once a frame: a finger put down last frame is lifted, else the next tap may start.
    void Tick();

private:
    void Tap(const engine::GameObject* object);
    std::optional<engine::Vector2> fingerDown_;
};

// A pay tile or pad takes the player only while its collider is on (the
// tutorial keeps locked ones off).
bool AcceptsPlayer(const engine::Component* tileOrPad);

}  // namespace app
