/*
 * Declares a processor that replaces the start-up and the new-food animation of the base.
 */
#pragma once

#include "core/kitchen/ResourceProcessorBase.h"

class DonutResourceProcessor : public ResourceProcessorBase {
public:
    void Start() override;

protected:
    void NewFoodAnimation(engine::GameObject* food) override;
};
