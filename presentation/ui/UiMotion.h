#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

// Helpers the UI motion components share.
namespace ui_motion {

// "Grow by `amount`": every axis of the start scale plus the amount.
inline engine::Vector3 Grown(engine::Vector3 startScale, float amount) {
    return {startScale.x + amount, startScale.y + amount, startScale.z + amount};
}

// Whether a component being disabled may leave a copy of its element behind
// to play the element out: not while the element, an ancestor or the
// component itself is being destroyed (a scene unloading included), and not
// when an ancestor was hidden, since a copy under an inactive parent would
// never play and never be destroyed.
bool MayLeaveCopy(const engine::Component& component);

}  // namespace ui_motion
