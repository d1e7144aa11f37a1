#pragma once

#include "presentation/tutorial/BaseState.h"

#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Shows the menu price board after the tutorial's foodMenuCountdown. Runs
// its timers also when the tutorial is skipped.
class FoodMenuUnlockState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FoodMenuUnlockState"; }

    void Start() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    static constexpr float ShowingSeconds = 2.0f;

    FoodMenuOnboarding state = FoodMenuOnboarding::INIT;

private:
    void Shown();
};

}  // namespace tutorial
