/*
 * Joins the shared machine cycle with the conveyor belt parts, leaving this kind to supply its own
 * start, per-frame update and new-food animation.
 */
#pragma once

#include "core/kitchen/ConveyorBelt.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class PizzaResourceProcessor : public ResourceProcessorBase, public conveyor_belt::Parts {
public:
    PizzaResourceProcessor() = default;
    PizzaResourceProcessor(const PizzaResourceProcessor& other) = default;

    void Start() override;
    void Update() override;

protected:
    void NewFoodAnimation(engine::GameObject* food) override;
};
