/*
 * Waits until the player's carried-box count reaches the scene's threshold, then shows the
 * resource worker with a camera shot, an arrow and delayed particles. A timer ends the step by
 * saving and raising the flag that Update turns into the next step. Exit switches the worker on
 * again, so a skipped or already completed step leaves it in the kitchen too.
 */
#include "presentation/tutorial/steps/ShowResourceWorkerState.h"

#include "presentation/PlayerStats.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/FirstExtendState.h"

namespace tutorial {
bool ShowResourceWorkerState::LoadCompleted() const {
    return LoadProgress<ShowResourceWorker>(ShowResourceWorkerKey) == ShowResourceWorker::COMPLETED;
}

void ShowResourceWorkerState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) shouldGoToNextState = true;
}

std::shared_ptr<IState> ShowResourceWorkerState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    // The count may be past the threshold when the step begins, and then the first Update shows
    // the worker. Leaving INIT keeps the timers from being set again.
    if (state == ShowResourceWorker::INIT &&
        PlayerStats::I()->resourceCount >= t->showResourceWorkerResourceThreshold) {
        state = ShowResourceWorker::CAMERA_SHOW_RESOURCE_WORKER_STARTED;
        SetActive(t->resourceWorker, true);
        t->ShowCamera("ResourceCarrierArea");
        SetActive(t->resourceWorkerArrow, true);
        After(particleDelay, &ShowResourceWorkerState::ShowParticles);
        After(ShowSeconds, &ShowResourceWorkerState::Complete);
    }
    return nullptr;
}

void ShowResourceWorkerState::ShowParticles() {
    SetActive(t->resourceWorkerParticles, true);
}

// Progress is saved at the end of the 15 seconds, so quitting before that shows the worker again
// next time.
void ShowResourceWorkerState::Complete() {
    state = ShowResourceWorker::COMPLETED;
    SaveProgress(ShowResourceWorkerKey, state);
    shouldGoToNextState = true;
}

void ShowResourceWorkerState::Exit() {
    SetActive(t->resourceWorker, true);
}

std::shared_ptr<BaseState> ShowResourceWorkerState::GetNextState() {
    return std::make_shared<FirstExtendState>(t, p);
}

}  // namespace tutorial
