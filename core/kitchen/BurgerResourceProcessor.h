/*
 * Combines the shared processor steps with the belt members of conveyor_belt::Parts.
 */
#pragma once

#include "core/kitchen/ConveyorBelt.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class BurgerResourceProcessor : public ResourceProcessorBase, public conveyor_belt::Parts {
public:
    BurgerResourceProcessor() = default;
    /* The Parts copy leaves copyBandMaterials empty, so a copied machine fills its own in Start
       and does not scroll the original's. */
    BurgerResourceProcessor(const BurgerResourceProcessor& other) = default;

    void Start() override;
    void Update() override;

protected:
    void NewFoodAnimation(engine::GameObject* food) override;
};
