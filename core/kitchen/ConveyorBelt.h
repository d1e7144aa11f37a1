#pragma once

#include <memory>
#include <vector>

#include "platform/Ref.h"
#include "platform/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

// The scrolling belt of the burger and pizza machines: each renderer gets a
// private copy of its first material, whose texture offset then scrolls.
namespace conveyor_belt {

inline void CopyMaterials(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                          std::vector<std::shared_ptr<engine::Material>>& copies) {
    for (const auto& renderer : renderers) {
        if (!renderer) continue;
        auto shared = renderer->GetSharedMaterial();
        auto copy = std::make_shared<engine::Material>(shared ? *shared : engine::Material{});
        copies.push_back(copy);
        auto materials = renderer->SharedMaterials();
        if (materials.empty())
            materials.push_back(copy);
        else
            materials[0] = copy;
        renderer->SetSharedMaterials(std::move(materials));
    }
}

inline void Scroll(const std::vector<engine::Ref<engine::MeshRenderer>>& renderers,
                   const std::vector<std::shared_ptr<engine::Material>>& copies, float deltaTime,
                   int direction) {
    if (renderers.empty()) return;
    for (const auto& material : copies) {
        engine::Vector2& offset = material->mainTextureOffset;
        offset.y -= 2.6f * deltaTime * static_cast<float>(direction);
        if (offset.y <= -5000.0f) offset.y = 5000.0f;
    }
}

// The belt members of both machines.
struct Parts {
    // Private copies of the belt materials, one per belt renderer.
    std::vector<std::shared_ptr<engine::Material>> copyBandMaterials;
    std::vector<engine::Ref<engine::MeshRenderer>> bandMeshRenderers;
    std::shared_ptr<engine::Material> slotDefaultMat;
    // +1 or -1.
    int bandDirection = 1;

    Parts() = default;
    // A copy makes its own belt material copies at its start.
    Parts(const Parts& other)
        : bandMeshRenderers(other.bandMeshRenderers),
          slotDefaultMat(other.slotDefaultMat),
          bandDirection(other.bandDirection) {}
    Parts& operator=(const Parts& other) = default;

    void SetBandMaterials() { CopyMaterials(bandMeshRenderers, copyBandMaterials); }
    void BandMaterialOffsetMovement() {
        Scroll(bandMeshRenderers, copyBandMaterials, engine::Time::deltaTime, bandDirection);
    }
};

}  // namespace conveyor_belt
