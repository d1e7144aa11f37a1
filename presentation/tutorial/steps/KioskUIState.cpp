/*
 * Teaches the kiosks on the world map as a state machine driven by both polling and callbacks.
 * Update handles the unlock test, the map hold and the wait for an open map; clicks and timers do
 * the rest while Update idles in the default case. Exit can come from any phase, so it repeats the
 * reveal and undoes the canvas lift, highlight, listener and map hold.
 */
#include "presentation/tutorial/steps/KioskUIState.h"

#include "growth/MapTransition.h"
#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialHighlights.h"
#include "presentation/tutorial/steps/FinalState.h"
#include "presentation/tutorial/steps/MapLesson.h"

namespace tutorial {

bool KioskUIState::LoadCompleted() const {
    return LoadProgress<KioskOnboarding>(KioskOnboardingKey) == KioskOnboarding::COMPLETED;
}

void KioskUIState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    kioskUnlockTime = t->KioskUnlockTime();
    mapCanvasSortingOrder = map_lesson::LiftMapCanvas(*t);
}

std::shared_ptr<IState> KioskUIState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    const float dt = engine::Time::deltaTime;
    kioskUnlockTime -= dt;
    delay -= dt;
    // The unlock time runs down during this delay too. An unlock time of 30 s is spent after 30 s,
    // yet nothing shows before 45 s.
    if (delay > 0.0f) return nullptr;
    switch (state) {
        case KioskOnboarding::INIT:
            if (t->LifetimeMoney() > t->KioskUnlockMoney() || kioskUnlockTime < 0.0f) {
                // Set before the call, so that neither a true result nor the click callback has
                // its ON_MAP overwritten.
                state = KioskOnboarding::SHOW_BUTTON;
                if (map_lesson::LeadOntoMap(*t, WhileAlive(&KioskUIState::OnMapButtonClicked)))
                    state = KioskOnboarding::ON_MAP;
            }
            break;
        case KioskOnboarding::ON_MAP:
            mapHold.Lock(*t);
            state = KioskOnboarding::SHOW_KIOSK;
            [[fallthrough]];
        case KioskOnboarding::SHOW_KIOSK:
            // Polled on each Update, as the map may not be on yet when its button is clicked.
            if (MapTransition::isMapOn) ShowKioskUICallback();
            break;
        default:
            break;
    }
    return nullptr;
}

void KioskUIState::OnMapButtonClicked() {
    state = KioskOnboarding::ON_MAP;
}

void KioskUIState::ShowKioskUICallback() {
    // Leaving SHOW_KIOSK first keeps Update from starting the flight again.
    state = KioskOnboarding::SHOWING_KIOSK;
    ShowKiosks();
    MapTransition::I()->OpenMap();
    t->MoveMapCamTo(t->kioskOnboardingCam, FlightSeconds);
    // At 0.8 s the highlight starts 0.2 s before the 1 s flight ends.
    After(HighlightLead, &KioskUIState::HighlightKiosks);
}

void KioskUIState::HighlightKiosks() {
    StartHighlight(t->kioskUIButtonAnimation, true, false);
    // Clicks count only from here on, once the button is highlighted.
    clickHandle =
        ListenToClicks(t->kioskUIButtonAnimation, WhileAlive(&KioskUIState::OnButtonClick));
}

void KioskUIState::OnButtonClick() {
    StopHighlight(t->kioskUIButtonAnimation);
    mapHold.Unlock(*t);
    state = KioskOnboarding::COMPLETED;
    SaveProgress(KioskOnboardingKey, state);
    shouldGoToNextState = true;
}

void KioskUIState::ShowKiosks() {
    for (const auto& kiosk : t->kiosks)
        if (kiosk) kiosk->SetActive(true);
}

void KioskUIState::Exit() {
    StopListening(t->kioskUIButtonAnimation, clickHandle);
    StopHighlight(t->kioskUIButtonAnimation);
    // A skipped or already saved step still leaves the kiosks visible.
    ShowKiosks();
    // Only what Start raised comes down.
    map_lesson::RestoreMapCanvas(*t, mapCanvasSortingOrder);
    // Left early (the debug skip): the map must not stay locked or lit.
    map_lesson::ReleaseMapButton(*t);
    mapHold.Release(*t);
}

std::shared_ptr<BaseState> KioskUIState::GetNextState() {
    return std::make_shared<FinalState>(t, p);
}

}  // namespace tutorial
