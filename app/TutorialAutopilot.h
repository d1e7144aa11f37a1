#pragma once

#include <optional>
#include <string>

#include "app/AutopilotSearch.h"
#include "platform/Math.h"

class Tutorial;

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace app {

// The autopilot's part in the tutorial: it taps (a touch posted at the
// button's screen point) the button of any highlight that shows its hand, on
// the HUD or the map view; closes the daily-quest panel when the tutorial's
// step waits for that, the leaderboard panel once its step has seen the
// click, and any panel a tutorial tap opened once that step is over; and
// closes the world map when the tutorial does not hold it.
class TutorialAutopilot {
public:
    // Once a frame: a finger put down last frame is lifted, else the next tap may start.
    void Tick();
    // The revealed map pad while the map-station step waits for the map to
    // open: the player walks onto it and stays. False otherwise.
    bool PlanMapStation(engine::Vector3& where);

private:
    void Tap(const engine::GameObject* object);
    // The close button of a panel the tutorial is done with, or null.
    engine::GameObject* PanelToClose(const Tutorial* tutorial) const;
    std::optional<engine::Vector2> fingerDown_;
    // The step that was current when the last highlight was tapped.
    std::string tappedStep_;
    autopilot::Held<Tutorial> tutorial_;
};

// The tutorial shows places on the world map now, or is about to: nothing
// else may close it.
bool TutorialHoldsMap();

// A lesson is under way: the tutorial is neither skipped nor finished.
bool TutorialRunning();

// A pay tile or pad takes the player only while its collider is on (the
// tutorial keeps locked ones off).
bool AcceptsPlayer(const engine::Component* tileOrPad);

}  // namespace app
