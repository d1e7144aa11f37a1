#pragma once

#include "presentation/tutorial/BaseState.h"

#include "platform/Event.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Highlights the profile HUD button; its click ends the step. Stands still
// while a timed boost runs.
class ProfileUIState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "ProfileUIState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;
    bool CanSkipUpdateFrames() const override { return true; }

    void OnButtonClick();

    ProfileOnboarding state = ProfileOnboarding::INIT;
    float startDelay = 2.0f;

private:
    engine::EventHandle clickHandle;
};

}  // namespace tutorial
