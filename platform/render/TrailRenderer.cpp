/*
 * Each late update drops the points older than `time`, then lays a new one if the object has moved
 * far enough. oldestTime_ and newest_ describe the ends of the list, so it is tested for empty
 * before either is read.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/Transform.h"

namespace engine {

void TrailRenderer::OnEnable() {
    // Starting empty keeps the trail from joining the old place to the new one.
    points_.clear();
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time;
    const auto faded = [&](double laid) { return now - laid > double(time); };
    if (!points_.empty() && faded(oldestTime_)) {
        // Points are laid in time order, so the faded ones are a prefix.
        auto fresh = std::find_if(points_.begin(), points_.end(),
                                  [&](const Point& p) { return !faded(p.time); });
        points_.erase(points_.begin(), fresh);
        if (!points_.empty()) oldestTime_ = points_.front().time;
    }
    if (!emitting) return;
    Vector3 at = transform->Position();
    if (points_.empty() || Vector3::Distance(newest_, at) >= minVertexDistance) {
        if (points_.empty()) oldestTime_ = now;
        points_.push_back({at, now});
        newest_ = at;
    }
}

}  // namespace engine
