#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

// A trail left behind a moving object: while `emitting`, the object's world
// position is added after each frame's late updates whenever it has moved by
// `minVertexDistance`, and points older than `time` seconds (game time) fade
// away.
class TrailRenderer : public Renderer {
public:
    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float minVertexDistance = 0.1f;
    bool emitting = true;

    struct Point {
        Vector3 position;
        double time;  // game time it was laid
    };
    // Oldest first.
    const std::vector<Point>& Points() const { return points_; }
    int PositionCount() const { return int(points_.size()); }
    void Clear() { points_.clear(); }

    void OnEnable() override;
    void LateUpdate() override;

private:
    std::vector<Point> points_;
    // The first point's time and the last point's position, kept beside the
    // list while it holds any: a frame that fades and lays nothing reads no
    // point.
    double oldestTime_ = 0.0;
    Vector3 newest_;
};

}  // namespace engine
