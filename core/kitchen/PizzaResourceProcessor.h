#pragma once

#include <memory>
#include <vector>

#include "core/kitchen/ResourceProcessorBase.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class PizzaResourceProcessor : public ResourceProcessorBase {
public:
    // Private copies of the belt materials, one per belt renderer.
    std::vector<std::shared_ptr<engine::Material>> copyBandMaterials;
    std::vector<engine::Ref<engine::MeshRenderer>> bandMeshRenderers;
    std::shared_ptr<engine::Material> slotDefaultMat;
    // +1 or -1.
    int bandDirection = 1;

    PizzaResourceProcessor() = default;
    // A copy makes its own belt material copies at its start.
    PizzaResourceProcessor(const PizzaResourceProcessor& other)
        : ResourceProcessorBase(other),
          bandMeshRenderers(other.bandMeshRenderers),
          slotDefaultMat(other.slotDefaultMat),
          bandDirection(other.bandDirection) {}

    void Start() override;
    void Update() override;
    void SetBandMaterials();
    void BandMaterialOffsetMovement();

protected:
    void NewFoodAnimation(engine::GameObject* food) override;
};
