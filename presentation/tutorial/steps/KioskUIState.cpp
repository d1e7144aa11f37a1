#include "presentation/tutorial/steps/KioskUIState.h"

#include "growth/MapTransition.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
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
    if (delay > 0.0f) return nullptr;
    switch (state) {
        case KioskOnboarding::INIT:
            if (t->LifetimeMoney() > t->KioskUnlockMoney() || kioskUnlockTime < 0.0f) {
                state = KioskOnboarding::SHOW_BUTTON;
                if (map_lesson::LeadOntoMap(*t, WhileAlive(&KioskUIState::OnMapButtonClicked)))
                    state = KioskOnboarding::ON_MAP;
            }
            break;
        case KioskOnboarding::ON_MAP:
            Tutorial::shouldMapScrollPaused = true;
            t->SetMapCanvasInteractable(false);
            lockedMap = true;
            state = KioskOnboarding::SHOW_KIOSK;
            [[fallthrough]];
        case KioskOnboarding::SHOW_KIOSK:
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
    state = KioskOnboarding::SHOWING_KIOSK;
    ShowKiosks();
    MapTransition::I()->OpenMap();
    t->MoveMapCamTo(t->kioskOnboardingCam, FlightSeconds);
    After(HighlightLead, &KioskUIState::HighlightKiosks);
}

void KioskUIState::HighlightKiosks() {
    StartHighlight(t->kioskUIButtonAnimation, true, false);
    if (engine::Button* button = TargetButton(t->kioskUIButtonAnimation))
        clickHandle = button->onClick.AddListener(WhileAlive(&KioskUIState::OnButtonClick));
}

void KioskUIState::OnButtonClick() {
    StopHighlight(t->kioskUIButtonAnimation);
    t->SetMapCanvasInteractable(true);
    lockedMap = false;
    state = KioskOnboarding::COMPLETED;
    SaveProgress(KioskOnboardingKey, state);
    shouldGoToNextState = true;
}

void KioskUIState::ShowKiosks() {
    for (const auto& kiosk : t->kiosks)
        if (kiosk) kiosk->SetActive(true);
}

void KioskUIState::Exit() {
    if (engine::Button* button = TargetButton(t->kioskUIButtonAnimation))
        button->onClick.RemoveListener(clickHandle);
    StopHighlight(t->kioskUIButtonAnimation);
    Tutorial::shouldMapScrollPaused = false;
    ShowKiosks();
    // Only what Start raised comes down.
    map_lesson::RestoreMapCanvas(*t, mapCanvasSortingOrder);
    // Left early (the debug skip): the map must not stay locked or lit.
    map_lesson::ReleaseMapButton(*t);
    if (lockedMap) t->SetMapCanvasInteractable(true);
}

std::shared_ptr<BaseState> KioskUIState::GetNextState() {
    return std::make_shared<FinalState>(t, p);
}

}  // namespace tutorial
