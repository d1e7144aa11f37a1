/*
 * Highlights the leaderboard button and follows the player through opening and closing its panel.
 * The click handler only records the click in state; Update does the delayed highlight and then
 * polls the panel until it is no longer visible. Exit removes the listener and the highlight.
 */
#include "presentation/tutorial/steps/LeaderboardUIState.h"

#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialHighlights.h"
#include "presentation/tutorial/steps/ProfileUIState.h"

namespace tutorial {

bool LeaderboardUIState::LoadCompleted() const {
    return LoadProgress<LeaderboardOnboarding>(LeaderboardOnboardingKey) ==
           LeaderboardOnboarding::COMPLETED;
}

void LeaderboardUIState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    // Listening starts before the highlight, so a click during the 2 s start delay counts too.
    clickHandle = ListenToClicks(t->leaderboardUIButtonAnimation,
                                 WhileAlive(&LeaderboardUIState::OnButtonClick));
}

void LeaderboardUIState::OnButtonClick() {
    state = LeaderboardOnboarding::OPEN_LEADERBOARD_FINISHED;
}

std::shared_ptr<IState> LeaderboardUIState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    startDelay -= engine::Time::deltaTime;
    // After such an early click the state is no longer INIT, so the highlight never starts and the
    // branch below takes over.
    if (startDelay <= 0.0f && state == LeaderboardOnboarding::INIT) {
        StartHighlight(t->leaderboardUIButtonAnimation, true, true);
        state = LeaderboardOnboarding::OPEN_LEADERBOARD_START;
    } else if (state == LeaderboardOnboarding::OPEN_LEADERBOARD_FINISHED &&
               !(t->leaderboardPanel && t->leaderboardPanel->ActiveInHierarchy())) {
        // Reached when the panel is inactive in the hierarchy; a missing panel counts as closed,
        // so the step cannot hang on it.
        state = LeaderboardOnboarding::COMPLETED;
        SaveProgress(LeaderboardOnboardingKey, state);
        shouldGoToNextState = true;
    }
    return nullptr;
}

void LeaderboardUIState::Exit() {
    // Also runs when the step was skipped or already saved, so the button ends up active on those
    // paths too.
    if (t->leaderboardUIButton) t->leaderboardUIButton->SetActive(true);
    StopListening(t->leaderboardUIButtonAnimation, clickHandle);
    StopHighlight(t->leaderboardUIButtonAnimation);
}

std::shared_ptr<BaseState> LeaderboardUIState::GetNextState() {
    return std::make_shared<ProfileUIState>(t, p);
}

}  // namespace tutorial
