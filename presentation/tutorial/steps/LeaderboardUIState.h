#pragma once

#include "presentation/tutorial/BaseState.h"

#include "platform/Event.h"
#include "presentation/tutorial/TutorialProgress.h"

namespace tutorial {

// Highlights the leaderboard HUD button; done once the panel its click
// opened has been closed again. Stands still while a timed boost runs.
class LeaderboardUIState : public BaseState {
public:
    using BaseState::BaseState;
    std::string_view Name() const override { return "LeaderboardUIState"; }

    void Start() override;
    void Exit() override;
    std::shared_ptr<IState> Update() override;
    std::shared_ptr<BaseState> GetNextState() override;
    bool LoadCompleted() const override;
    bool CanSkipUpdateFrames() const override { return true; }

    void OnButtonClick();

    LeaderboardOnboarding state = LeaderboardOnboarding::INIT;
    float startDelay = 2.0f;

private:
    engine::EventHandle clickHandle;
};

}  // namespace tutorial
