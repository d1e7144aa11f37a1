/*
 * Sets a sign's world rotation only when something that decides it differs from the last turn.
 */
#include "core/service/SignTilt.h"

#include <cstring>

#include "platform/Transform.h"

namespace {

// Bits, not values: -0 and 0 turn to rotations of different bits.
template <class V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof(V)) == 0;
}

}  // namespace

void SignTilt::Apply(engine::Transform& sign, float y, float z) {
    const engine::Transform* parent = sign.Parent();
    const std::uint64_t parentStamp = parent ? parent->WorldStamp() : 0;
    if (turned_ && parentStamp == parentStamp_ && SameBits(y, y_) && SameBits(z, z_) &&
        SameBits(sign.LocalRotation(), local_))
        return;
    sign.SetEulerAngles({30.0f, y, z});
    turned_ = true;
    y_ = y;
    z_ = z;
    parentStamp_ = parentStamp;
    // Read back after the turn, so a later change of the local rotation by other code shows as a
    // difference and triggers a new turn.
    local_ = sign.LocalRotation();
}
