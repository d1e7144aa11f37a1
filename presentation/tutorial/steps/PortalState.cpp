/*
 * Chooses three thresholds at Start and lets Update wait until one of them is met. Update then
 * shows the portal's camera shot and arrow, saves completion and returns the final step in the
 * same frame. The portal itself is switched on in Exit, which also serves a step that was skipped
 * or already completed.
 */
#include "presentation/tutorial/steps/PortalState.h"

#include "core/LevelManager.h"
#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/FinalState.h"

namespace tutorial {

std::string PortalState::GetSaveKey() {
    return LevelManager::PrefixWithLevelIndex(PortalOnboardingKey);
}

bool PortalState::LoadCompleted() const {
    return LoadProgress<PortalOnboarding>(GetSaveKey()) == PortalOnboarding::COMPLETED;
}

void PortalState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        SetActive(t->portalArrow, false);
        return;
    }
    // A remote time budget under a second means the remote values are not meant.
    const auto& remote = t->sceneOptionsRemoteConfig;
    // The three values come as a set from one source. With a remote timeout of 0, the remote table
    // count and money are ignored as well, even if they are filled in.
    if (t->useRemotePortalValues && remote && remote->portalUnlockTimeout >= 1) {
        timeout = static_cast<float>(remote->portalUnlockTimeout);
        unlockTableCount = static_cast<float>(remote->portalUnlockTableCount);
        unlockMoney = static_cast<float>(remote->portalUnlockMoney);
    } else {
        timeout = static_cast<float>(t->portalUnlockTimeout);
        unlockTableCount = static_cast<float>(t->portalUnlockTableCount);
        unlockMoney = static_cast<float>(t->portalUnlockMoney);
    }
}

std::shared_ptr<IState> PortalState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    timeout -= engine::Time::deltaTime;
    // Waiting needs all three conditions at once. With 5 tables and 1000 money to reach, 4 tables
    // and exactly 1000 still wait; the fifth table or any money above 1000 opens the portal, as
    // does a timeout at zero.
    if (timeout > 0.0f && static_cast<float>(t->GetTotalTableCount()) < unlockTableCount &&
        static_cast<float>(t->LifetimeMoney()) <= unlockMoney)
        return nullptr;
    t->ShowCamera("PortalArea");
    SetActive(t->portalArrow, true);
    SaveProgress(GetSaveKey(), PortalOnboarding::COMPLETED);
    return GetNextState();
}

void PortalState::Exit() {
    SetActive(t->portal, true);
}

std::shared_ptr<BaseState> PortalState::GetNextState() {
    return std::make_shared<FinalState>(t, p);
}

}  // namespace tutorial
