#pragma once

#include "presentation/tutorial/BaseState.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Once the player has carried enough boxes (in its whole play, not only in
// this step), shows the resource worker who can carry them instead.
class ShowResourceWorkerState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "ShowResourceWorkerState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;

    // Seconds from the worker's shot to the step's end.
    static constexpr float ShowSeconds = 15.0f;

    ShowResourceWorker state = ShowResourceWorker::INIT;
    float particleDelay = 0.4f;

private:
    void ShowParticles();
    void Complete();
};

}  // namespace tutorial
