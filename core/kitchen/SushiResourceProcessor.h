#pragma once

#include "core/kitchen/ResourceProcessorBase.h"
#include "platform/render/Animator.h"

class SushiResourceProcessor : public ResourceProcessorBase {
public:
    // The chef figure, with the triggers "Rotate" and "Throw"; may be absent.
    engine::Ref<engine::Animator> sushiChefAnimator;

    void Start() override;

protected:
    void NewFoodAnimation(engine::GameObject* food) override;
};
