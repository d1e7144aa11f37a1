#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// Lifts the locks of the cafe and sushi pay tiles and points at the cafe
// until it is bought or the tutorial's cafeSkipTimeOut runs out.
class CafeUnlockState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "CafeUnlockState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    static constexpr float CafeUnlockDelay = 1.0f;
    static constexpr float SushiUnlockDelay = 2.5f;
    static constexpr float LockShrinkSeconds = 1.0f;

private:
    void UnlockCafe();
    void UnlockSushi();
    // Locks this run set and the step has not lifted yet.
    bool cafeLockPending = false;
    bool sushiLockPending = false;
};

}  // namespace tutorial
