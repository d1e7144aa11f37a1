#pragma once

#include "platform/Math.h"

namespace engine {

// What Quaternion::Slerp derives from its two ends alone, kept by a caller
// that slerps between the same ends frame after frame, so each frame pays
// for the two sines of its own fraction and no more.
struct SlerpArc {
    Quaternion a, b;                      // `b` turned to `a`'s side of the sphere
    bool straight = false;                // ends so close that a normalised blend stands in
    float theta = 0.0f, sinTheta = 0.0f;  // the arc's angle, unless straight

    static SlerpArc Between(Quaternion a, Quaternion b);
    // Exactly Quaternion::Slerp(a, b, t) for the ends given to Between.
    Quaternion At(float t) const;
};

}  // namespace engine
