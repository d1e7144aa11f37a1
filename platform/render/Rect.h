#pragma once

#include "platform/Math.h"

namespace engine {

// An axis-aligned rectangle: x and y are its minimum corner (bottom-left in
// screen and UI space, where y grows upward).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect MinMax(Vector2 min, Vector2 max) {
        return {min.x, min.y, max.x - min.x, max.y - min.y};
    }

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vector2 Size() const { return {width, height}; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Edges count as inside, so a point on a shared edge hits both rectangles.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect& o) const { return Min() == o.Min() && Size() == o.Size(); }
};

}  // namespace engine
