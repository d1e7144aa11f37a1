#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// Points at the first two table pads once the player has earned their price;
// done when their targets are gone (the pads destroy them when bought).
class FirstTablesState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstTablesState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override { return false; }

    // Lifetime money from which the table pads are pointed at.
    int triggerMoneyAmount = 20;

private:
    void ShowArrows();
};

}  // namespace tutorial
