#pragma once

#include <string>

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// Shows the portal to the next level once the time budget runs out, enough
// tables stand or enough money was earned; each level shows its own portal once.
class PortalState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "PortalState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    // "<level index>_PortalOnboarding".
    static std::string GetSaveKey();

    // Set when the step starts: seconds left, tables and lifetime money to reach.
    float timeout = 0.0f;
    float unlockTableCount = 0.0f;
    float unlockMoney = 0.0f;
};

}  // namespace tutorial
