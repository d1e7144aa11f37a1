/*
 * Runs a timed tour over the world map: Start opens the map, the first Update locks it and
 * schedules the whole tour, and the timers do the rest. The last timer unlocks the canvas and
 * connects the navigation button, whose click raises the flag that Update answers with the next
 * step. Exit saves and undoes what the step changed on the map, so it must cope with a tour cut
 * off at any point.
 */
#include "presentation/tutorial/steps/RivalOnboardingState.h"

#include "growth/MapTransition.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialHighlights.h"
#include "presentation/tutorial/steps/LeaderboardUIState.h"

namespace tutorial {

bool RivalOnboardingState::LoadCompleted() const {
    return LoadProgress<RivalOnboarding>(RivalOnboardingKey) == RivalOnboarding::COMPLETED;
}

void RivalOnboardingState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    mapHold.PauseScroll();
    if (t->mapNavigationButtonBackground) t->mapNavigationButtonBackground->SetActive(false);
    MapTransition::I()->OpenMap();
}

std::shared_ptr<IState> RivalOnboardingState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    if (state == RivalOnboarding::INIT) {
        // Locking waits for the first Update, after Start has opened the map. Leaving INIT right
        // after it keeps the timers from being scheduled twice.
        mapHold.Lock(*t);
        state = RivalOnboarding::CAMERA_SHOWING;
        // All five delays count from this same frame: the flights begin at 1.2, 3.9 and 6.6
        // seconds, the highlight at 10.5, and clicks count from 11.7.
        After(LeadIn, &RivalOnboardingState::FlyToRival1);
        After(LeadIn + Flight, &RivalOnboardingState::FlyToRival2);
        After(LeadIn + 2 * Flight, &RivalOnboardingState::FlyToRival3);
        After(LeadIn + 3 * Flight + LeadIn, &RivalOnboardingState::HighlightNavigation);
        After(TourSeconds, &RivalOnboardingState::AcceptNavigationClick);
    }
    return nullptr;
}

void RivalOnboardingState::FlyToRival1() {
    t->MoveMapCamTo(t->rivalCam1, Flight);
}
void RivalOnboardingState::FlyToRival2() {
    t->MoveMapCamTo(t->rivalCam2, Flight);
}
void RivalOnboardingState::FlyToRival3() {
    t->MoveMapCamTo(t->rivalCam3, Flight);
}

// The button lights up while the canvas is still locked; taps on it start to count 1.2 seconds
// later, in AcceptNavigationClick.
void RivalOnboardingState::HighlightNavigation() {
    if (t->mapNavigationButtonBackground) t->mapNavigationButtonBackground->SetActive(true);
    StartHighlight(t->mapNavigationButtonAnimation, true, true);
}

void RivalOnboardingState::AcceptNavigationClick() {
    mapHold.Unlock(*t);
    if (t->mapNavigationButtonAnimation)
        t->mapNavigationButtonAnimation->onButtonClicked =
            WhileAlive(&RivalOnboardingState::Complete);
}

void RivalOnboardingState::Complete() {
    shouldGoToNextState = true;
}

void RivalOnboardingState::Exit() {
    // Saved on leaving and not in Complete, so a tour that is skipped partway also counts as seen.
    SaveProgress(RivalOnboardingKey, RivalOnboarding::COMPLETED);
    ClearClickAction(t->mapNavigationButtonAnimation);
    if (t->mapUIButton) t->mapUIButton->SetActive(true);
    mapHold.Release(*t);
    // Start hid this background and HighlightNavigation may not have run yet, so it is shown again
    // here.
    if (t->mapNavigationButtonBackground) t->mapNavigationButtonBackground->SetActive(true);
    StopHighlight(t->mapNavigationButtonAnimation);
}

std::shared_ptr<BaseState> RivalOnboardingState::GetNextState() {
    return std::make_shared<LeaderboardUIState>(t, p);
}

}  // namespace tutorial
