#pragma once

#include <string>

#include "platform/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

// Draws a sprite (by name) in the world, tinted by `color`.
class SpriteRenderer : public Renderer {
public:
    std::string sprite;  // empty: nothing drawn
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace engine
