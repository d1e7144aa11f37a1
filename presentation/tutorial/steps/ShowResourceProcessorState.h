#pragma once

#include "presentation/tutorial/BaseState.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Reveals the kitchen of a resource level after a short wait: the resource
// supply with its truck, then the burger processor, then the sandwich one,
// each in its own camera shot.
class ShowResourceProcessorState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "ShowResourceProcessorState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    // Every supply object on but the fourth, which is switched off; then the truck.
    void ActivateResourceSupplyObjects();
    void ActivateBurgerProcessorObjects();
    void ActivateSandwichProcessorObjects();
    void ActivateAllObjects();

    ShowResourceProcessor state = ShowResourceProcessor::INIT;
    // Seconds, counted down in place.
    float countdown = 5.0f;
    float particleDelay = 0.4f;
    float cameraShowTime = 2.0f;

private:
    void ShowSupplyParticles();
    void SupplyShown();
    void ShowBurgerParticles();
    void BurgerShown();
    void ShowSandwichParticles();
    void SandwichShown();
};

}  // namespace tutorial
