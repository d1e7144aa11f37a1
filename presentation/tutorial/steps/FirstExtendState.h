#pragma once

#include "presentation/tutorial/BaseState.h"

namespace tutorial {

// Opens the first burger extension pad and points at it until a part is bought.
class FirstExtendState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "FirstExtendState"; }

    enum class FirstExtendUpdateState { INIT = 0, SHOW_ARROW_START = 1, SHOW_ARROW_FINISHED = 2 };

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    // Decided from the scene: the burger platform has an extension part.
    bool LoadCompleted() const override;

    static constexpr float ShowArrowDelay = 1.0f;

    float invokeTime = 0.0f;
    FirstExtendUpdateState updateState = FirstExtendUpdateState::INIT;
};

}  // namespace tutorial
