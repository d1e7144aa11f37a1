/*
 * Teaches the purchasable lands on the world map. Update polls for the unlock and, once the player
 * is on the map, locks the map hold and schedules two timed calls: the flight and then the offer.
 * From there the step waits for the land button, whose handler saves and raises the flag that
 * Update reads. Exit repeats the unlocking and undoes the canvas lift, listener, highlight and map
 * hold, whichever phase was reached.
 */
#include "presentation/tutorial/steps/LandUIState.h"

#include "growth/MapTransition.h"
#include "platform/Time.h"
#include "platform/physics/BoxCollider.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialHighlights.h"
#include "presentation/tutorial/steps/KioskUIState.h"
#include "presentation/tutorial/steps/MapLesson.h"

namespace tutorial {

namespace {

void EnableTile(const engine::Ref<engine::GameObject>& tile) {
    // Does nothing for a missing tile or a tile without a box collider.
    if (auto* box = tile ? tile->GetComponent<engine::BoxCollider>() : nullptr) box->SetEnabled(true);
}

}  // namespace

bool LandUIState::LoadCompleted() const {
    return LoadProgress<LandOnboarding>(LandOnboardingKey) == LandOnboarding::COMPLETED;
}

void LandUIState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    unlockTime = t->LandUnlockTime();
    mapCanvasSortingOrder = map_lesson::LiftMapCanvas(*t);
}

std::shared_ptr<IState> LandUIState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    unlockTime -= engine::Time::deltaTime;
    switch (state) {
        case LandOnboarding::INIT:
            // Reaching the table count is enough, but money must exceed its limit; the time limit
            // unlocks the step even if neither is met.
            if (t->GetTotalTableCount() >= t->LandUnlockTableCount() ||
                t->LifetimeMoney() > t->LandUnlockMoney() || unlockTime < 0.0f) {
                // Set before the call, so that ON_MAP from a true result or from the click
                // callback is not overwritten.
                state = LandOnboarding::SHOW_BUTTON;
                if (map_lesson::LeadOntoMap(*t, WhileAlive(&LandUIState::OnMapButtonClicked)))
                    state = LandOnboarding::ON_MAP;
            }
            break;
        case LandOnboarding::ON_MAP:
            mapHold.Lock(*t);
            // Leaving ON_MAP at once keeps the two timers below from being scheduled again on the
            // next Update.
            state = LandOnboarding::SHOW_LAND;
            After(RoutineLeadIn, &LandUIState::OpenMapAndFly);
            // Both delays count from now: the flight starts at 0.8 s and the offer comes at 1.4 s,
            // 0.4 s before the 1 s flight ends at 1.8 s.
            After(RoutineLeadIn + HighlightLead, &LandUIState::OfferLands);
            break;
        default:
            break;
    }
    return nullptr;
}

void LandUIState::OnMapButtonClicked() {
    state = LandOnboarding::ON_MAP;
}

void LandUIState::OpenMapAndFly() {
    MapTransition::I()->OpenMap();
    t->MoveMapCamTo(t->landOnboardingCam, FlightSeconds);
}

void LandUIState::OfferLands() {
    UnlockLands();
    // Asked for again because the map could have been closed in the 0.6 s since OpenMapAndFly.
    MapTransition::I()->OpenMap();
    StartHighlight(t->landUIButtonAnimation, true, false);
    newLandHandle =
        ListenToClicks(t->landUIButtonAnimation, WhileAlive(&LandUIState::OnNewLandClick));
}

void LandUIState::OnNewLandClick() {
    // Only marks the step as done; the next Update returns the kiosk step.
    shouldGoToNextState = true;
    StopHighlight(t->landUIButtonAnimation);
    mapHold.Unlock(*t);
    SaveProgress(LandOnboardingKey, LandOnboarding::COMPLETED);
}

// Sets fixed end states, so running it from OfferLands and again from Exit gives the same result
// as running it once.
void LandUIState::UnlockLands() {
    SetActive(t->bbqLandLock, false);
    SetActive(t->wineLandLock, false);
    SetActive(t->bbqForSaleObject, true);
    SetActive(t->wineForSaleObject, true);
    EnableTile(t->bbqNewLandObject);
    EnableTile(t->wineNewLandObject);
}

void LandUIState::Exit() {
    StopListening(t->landUIButtonAnimation, newLandHandle);
    // Only what Start raised comes down: a step that completed at once found
    // the canvas as the scene left it.
    map_lesson::RestoreMapCanvas(*t, mapCanvasSortingOrder);
    // Puts the lands on sale also when the step was skipped, already saved or left before
    // OfferLands ran.
    UnlockLands();
    mapHold.Release(*t);
    map_lesson::ReleaseMapButton(*t);
    StopHighlight(t->landUIButtonAnimation);
}

std::shared_ptr<BaseState> LandUIState::GetNextState() {
    return std::make_shared<KioskUIState>(t, p);
}

}  // namespace tutorial
