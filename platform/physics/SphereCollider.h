#pragma once

#include <array>
#include <cstdint>

#include "platform/physics/Collider.h"

namespace engine {

// A sphere in the object's local space; its radius grows with the largest
// axis of the object's scale.
class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    const detail::ShapeAndBounds& CurrentShape() const override;

private:
    // The world sphere follows from the centre as the object's own placement
    // puts it in the parent's space, the parent's placement (its world stamp,
    // 0 at the root), the object's own scale and the radius. A turn about the
    // centre (a spinning coin) moves the transform's stamp but none of these.
    // A copy starts empty.
    struct Kept {
        Kept() = default;
        Kept(const Kept&) {}
        Kept& operator=(const Kept&) {
            valid = false;
            return *this;
        }

        bool valid = false;
        uint64_t stamp = 0;  // the transform's, when last checked
        Vector3 center;
        float radius = 0.0f;
        uint64_t parentStamp = 0;
        std::array<float, 7> from{};  // centre in the parent's space, own scale, radius
        detail::ShapeAndBounds shape;
    };
    mutable Kept kept_;
};

}  // namespace engine
