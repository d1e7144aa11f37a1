/*
 * Listens for the profile button's click from Start on and begins the highlight two seconds later.
 * The click saves completion and raises the flag that Update turns into the next step. Exit shows
 * the button and takes down both the listener and the highlight, however the step ended.
 */
#include "presentation/tutorial/steps/ProfileUIState.h"

#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialHighlights.h"
#include "presentation/tutorial/steps/LandUIState.h"

namespace tutorial {

bool ProfileUIState::LoadCompleted() const {
    return LoadProgress<ProfileOnboarding>(ProfileOnboardingKey) == ProfileOnboarding::COMPLETED;
}

void ProfileUIState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    clickHandle =
        ListenToClicks(t->profileUIButtonAnimation, WhileAlive(&ProfileUIState::OnButtonClick));
}

void ProfileUIState::OnButtonClick() {
    state = ProfileOnboarding::COMPLETED;
    SaveProgress(ProfileOnboardingKey, state);
    shouldGoToNextState = true;
}

std::shared_ptr<IState> ProfileUIState::Update() {
    BaseState::Update();
    startDelay -= engine::Time::deltaTime;
    // A click during the wait has already set COMPLETED, so the highlight does not start for a
    // player who found the button alone. The INIT test also keeps it from starting again each
    // frame.
    if (startDelay <= 0.0f && state == ProfileOnboarding::INIT) {
        StartHighlight(t->profileUIButtonAnimation, true, true);
        state = ProfileOnboarding::SHOW_PROFILE_STARTED;
    }
    return shouldGoToNextState ? GetNextState() : nullptr;
}

void ProfileUIState::Exit() {
    if (t->profileUIButton) t->profileUIButton->SetActive(true);
    StopListening(t->profileUIButtonAnimation, clickHandle);
    StopHighlight(t->profileUIButtonAnimation);
}

std::shared_ptr<BaseState> ProfileUIState::GetNextState() {
    return std::make_shared<LandUIState>(t, p);
}

}  // namespace tutorial
