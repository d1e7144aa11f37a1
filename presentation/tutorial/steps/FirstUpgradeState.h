#pragma once

#include "presentation/tutorial/BaseState.h"

#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Reveals the upgrade station once enough tables, money or time came.
class FirstUpgradeState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstUpgradeState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    UpgradeOnboarding state = UpgradeOnboarding::INIT;
    // Seconds between showing the station and moving on.
    float customizationTimeOut = 1.5f;
    bool timeOutStart = false;
    float upgradeUnlockTime = 0.0f;
};

}  // namespace tutorial
