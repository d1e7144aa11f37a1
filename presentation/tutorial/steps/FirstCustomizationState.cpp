/*
 * Waits a short moment, then reveals the station with its particle and arrow, shows it by camera
 * and moves on. The whole reveal happens in one Update, so both progress values are written in the
 * same frame. Later runs skip the reveal, and Exit alone brings the station back.
 */
#include "presentation/tutorial/steps/FirstCustomizationState.h"

#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/MapStationOnboardingState.h"

namespace tutorial {

bool FirstCustomizationState::LoadCompleted() const {
    const auto saved = LoadProgress<CustomizationOnboarding>(CustomizationOnboardingKey);
    return saved == CustomizationOnboarding::UNLOCKED ||
           saved == CustomizationOnboarding::COMPLETED;
}

void FirstCustomizationState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) shouldGoToNextState = true;
}

std::shared_ptr<IState> FirstCustomizationState::Update() {
    BaseState::Update();
    // Tested before anything is saved, so a scene without the station leaves the progress as it
    // was and the reveal can still come later.
    if (!t->customizationStation) return GetNextState();
    if (shouldGoToNextState) return GetNextState();
    nextStateTimeOut -= engine::Time::deltaTime;
    if (nextStateTimeOut > 0.0f) return nullptr;
    for (const auto* object :
         {&t->customizationStation, &t->customizationStationParticle, &t->customizationArrow})
        if (*object) (*object)->SetActive(true);
    t->ShowCamera("DecorationArea");
    SaveProgress(CustomizationOnboardingKey, CustomizationOnboarding::UNLOCKED);
    t->SetDirArrowTarget(nullptr);
    SaveProgress(CustomizationOnboardingKey, CustomizationOnboarding::COMPLETED);
    return GetNextState();
}

void FirstCustomizationState::Exit() {
    // Covers skipped and already completed runs, where Update leaves before it activates anything.
    if (t->customizationStation) t->customizationStation->SetActive(true);
}

std::shared_ptr<BaseState> FirstCustomizationState::GetNextState() {
    return std::make_shared<MapStationOnboardingState>(t, p);
}

}  // namespace tutorial
