#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

// A line through a list of points, in world space or the object's space.
class LineRenderer : public Renderer {
public:
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    int PositionCount() const { return int(positions_.size()); }
    // New points start at the origin; negative counts read as 0.
    void SetPositionCount(int count);
    // Out-of-range indices are refused with a log line.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& Positions() const { return positions_; }

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
