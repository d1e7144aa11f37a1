#pragma once

#include <string>

#include "platform/tween/Sequence.h"

namespace engine {
class RectTransform;
}

// Pops a boost label in and out: shown from scale 0, up to 1.2 in 0.5 s,
// settled at 1 in 0.3 s, held `holdSeconds`, down to 0 in 0.3 s, hidden.
// A label already popping starts again.
void PlayBoostLabel(engine::RectTransform* label, float holdSeconds);

// Slides an on-screen boost button's holder in from the right edge: its
// anchored x to -118.5 in 0.25 s, -100 in 0.1 s, then -110 in 0.15 s. A slide
// already running on the holder is replaced through `slide`.
void SlideBoostButtonIn(engine::RectTransform* holder, engine::Sequence& slide);

// A boost's time left as "mm:ss", whole minutes and whole seconds.
std::string BoostTimeText(float seconds);

// BoostTimeText for a label shown every frame: the text is built again only
// when the minute or second it shows changes.
class BoostTimeLabel {
public:
    const std::string& Text(float seconds);

private:
    int minutes_ = -1;
    int seconds_ = -1;
    std::string text_;
};
