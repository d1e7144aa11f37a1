#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/input/InputEvent.h"

namespace engine {

// Timed input for headless runs and tests: events at seconds of real time
// after the script starts playing (Input::Play). The frame loop delivers an
// event at the first frame boundary at or after its time, so the frame after
// that boundary is the first to see it, as with input from a device.
class InputScript {
public:
    struct Entry {
        double time = 0;  // seconds after the start
        InputEvent event;
    };

    // Entries stay in time order; entries at the same time keep the order
    // they were added in.
    InputScript& At(double seconds, InputEvent event);
    // A touch down and, `hold` seconds later, up at the same place.
    InputScript& Tap(double seconds, Vector2 position, int fingerId = 0, double hold = 0.05);
    InputScript& KeyPress(double seconds, KeyCode key, double hold = 0.05);
    // The stick held in `direction` from `from` to `to`, then released.
    InputScript& HoldStick(double from, double to, Vector2 direction, std::string target = {});

    const std::vector<Entry>& Entries() const { return entries_; }
    double Duration() const { return entries_.empty() ? 0.0 : entries_.back().time; }
    bool Empty() const { return entries_.empty(); }

    // A JSON array of entries such as
    //   {"t": 0.5, "event": "touchDown", "finger": 0, "x": 540, "y": 300}
    // with events keyDown/keyUp ("key": "Space"), mouseDown/mouseUp
    // ("button", "x", "y"), mouseMove, scroll ("x", "y" of the wheel),
    // touchDown/touchMove/touchUp/touchCancel ("finger", "x", "y") and stick
    // ("x", "y", optional "target"). A document that does not parse, or an
    // entry with a negative or missing time, an unknown event or key, yields
    // none and one log line naming the entry.
    static std::optional<InputScript> Parse(std::string_view json);

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
