#pragma once

namespace engine {
class RectTransform;
}

// Pops a boost label in and out: shown from scale 0, up to 1.2 in 0.5 s,
// settled at 1 in 0.3 s, held `holdSeconds`, down to 0 in 0.3 s, hidden.
// A label already popping starts again.
void PlayBoostLabel(engine::RectTransform* label, float holdSeconds);
