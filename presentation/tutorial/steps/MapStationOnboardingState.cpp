/*
 * Waits frame by frame until a table, money or time threshold is met, then turns the camera and
 * arrow to the map pad and switches the pad on after a short delay. The step ends by a separate
 * path: the map-opened event marks it completed and saves, and the next Update returns the rival
 * step. That event counts in whatever phase the step is, so a map opened before the reveal ends
 * the step without the shot.
 */
#include "presentation/tutorial/steps/MapStationOnboardingState.h"

#include "growth/MapStation.h"
#include "growth/MapTransition.h"
#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/RivalOnboardingState.h"

namespace tutorial {

bool MapStationOnboardingState::LoadCompleted() const {
    return LoadProgress<MapStationOnboarding>(MapStationOnboardingKey) ==
           MapStationOnboarding::COMPLETED;
}

void MapStationOnboardingState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        // Leaves before the subscription, so Exit then unsubscribes with a handle that was never
        // filled.
        return;
    }
    unlockTime = t->MapStationUnlockTime();
    mapOpenedHandle =
        MapTransition::onMapOpened.Subscribe(WhileAlive(&MapStationOnboardingState::OnMapOpened));
}

void MapStationOnboardingState::OnMapOpened() {
    state = MapStationOnboarding::COMPLETED;
    SaveProgress(MapStationOnboardingKey, state);
}

std::shared_ptr<IState> MapStationOnboardingState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    unlockTime -= engine::Time::deltaTime;
    // Tables count at equality, money must exceed its mark: with a mark of 500, exactly 500 keeps
    // waiting. The INIT test lets the reveal run once, although unlockTime goes on falling below
    // zero.
    if (state == MapStationOnboarding::INIT &&
        (t->GetTotalTableCount() >= t->MapStationUnlockTableCount() ||
         t->LifetimeMoney() > t->MapStationUnlockMoney() || unlockTime < 0.0f)) {
        t->ShowCamera("MapStationArea");
        state = MapStationOnboarding::CAMERA_SHOWS;
        After(RevealDelay, &MapStationOnboardingState::RevealStation);
        if (t->mapObjectArrow) t->mapObjectArrow->SetActive(true);
        t->SetDirArrowTarget(t->mapObjectTarget);
    }
    return state == MapStationOnboarding::COMPLETED ? GetNextState() : nullptr;
}

void MapStationOnboardingState::RevealStation() {
    if (t->mapStation) t->mapStation->SetActive(true);
    if (t->flowerOnMapStation) t->flowerOnMapStation->SetActive(false);
    if (auto* station = t->mapStation ? t->mapStation->GetComponent<MapStation>() : nullptr)
        station->PlaySpawnParticles();
}

void MapStationOnboardingState::Exit() {
    // Repeats the reveal without its particles, because the step can end before RevealDelay has
    // passed.
    if (t->mapStation) t->mapStation->SetActive(true);
    if (t->flowerOnMapStation) t->flowerOnMapStation->SetActive(false);
    MapTransition::onMapOpened.Unsubscribe(mapOpenedHandle);
}

std::shared_ptr<BaseState> MapStationOnboardingState::GetNextState() {
    return std::make_shared<RivalOnboardingState>(t, p);
}

}  // namespace tutorial
