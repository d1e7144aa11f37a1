#pragma once

#include "presentation/tutorial/BaseState.h"

#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Reveals the decoration station a moment after it starts; without a station
// it moves on at once.
class FirstCustomizationState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstCustomizationState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    CustomizationOnboarding state = CustomizationOnboarding::INIT;
    float nextStateTimeOut = 0.2f;
};

}  // namespace tutorial
