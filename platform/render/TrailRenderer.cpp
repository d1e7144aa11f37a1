#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

void TrailRenderer::OnEnable() {
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time;
    // Points are laid in time order, so the faded ones are a prefix.
    auto fresh = std::find_if(points_.begin(), points_.end(),
                              [&](const Point& p) { return !(now - p.time > double(time)); });
    points_.erase(points_.begin(), fresh);
    if (!emitting) return;
    Vector3 at = transform->Position();
    if (points_.empty() || Vector3::Distance(points_.back().position, at) >= minVertexDistance)
        points_.push_back({at, now});
}

}  // namespace engine
