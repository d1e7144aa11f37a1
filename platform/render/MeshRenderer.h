#pragma once

#include <string>

#include "platform/render/Renderer.h"

namespace engine {

// Draws a mesh (by name) with the renderer's materials, one per sub-mesh.
class MeshRenderer : public Renderer {
public:
    std::string mesh;
    bool castShadows = true;
    bool receiveShadows = true;
};

}  // namespace engine
