/*
 * Counts down to the reveal of the upgrade station, then holds for a short moment before moving
 * on. Update does both: the INIT test fires once and sets timeOutStart, which starts the second
 * countdown. Progress is saved at each of the two points, first as UNLOCKED and then as COMPLETED.
 */
#include "presentation/tutorial/steps/FirstUpgradeState.h"

#include "platform/Time.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/FirstCustomizationState.h"
#include "presentation/tutorial/steps/PortalState.h"

namespace tutorial {

bool FirstUpgradeState::LoadCompleted() const {
    const auto saved = LoadProgress<UpgradeOnboarding>(UpgradeOnboardingKey);
    // UNLOCKED already counts, so a session that ended between the reveal and the timeout does not
    // replay the reveal.
    return saved == UpgradeOnboarding::UNLOCKED || saved == UpgradeOnboarding::COMPLETED;
}

void FirstUpgradeState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    upgradeUnlockTime = t->UpgradeUnlockTime();
}

std::shared_ptr<IState> FirstUpgradeState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    const float dt = engine::Time::deltaTime;
    upgradeUnlockTime -= dt;
    // One condition is enough. Tables count from the threshold itself, money only above it: with a
    // limit of 100, 100 waits and 101 reveals.
    if (state == UpgradeOnboarding::INIT &&
        (t->GetTotalTableCount() >= t->UpgradeUnlockTableCount() ||
         t->LifetimeMoney() > t->UpgradeUnlockMoney() || upgradeUnlockTime < 0.0f)) {
        for (const auto* object :
             {&t->upgradeStation, &t->upgradeStationParticle, &t->upgradeArrow})
            if (*object) (*object)->SetActive(true);
        t->SetDirArrowTarget(t->upgradeTarget);
        t->ShowCamera("UpgradeArea");
        timeOutStart = true;
        state = UpgradeOnboarding::UNLOCKED;
        SaveProgress(UpgradeOnboardingKey, state);
    }
    if (timeOutStart) {
        // The frame of the reveal already counts: with 0.5 s frames, 1.5 s is used up on the third
        // Update, the reveal included.
        customizationTimeOut -= dt;
        if (customizationTimeOut <= 0.0f) {
            t->SetDirArrowTarget(nullptr);
            SaveProgress(UpgradeOnboardingKey, UpgradeOnboarding::COMPLETED);
            return GetNextState();
        }
    }
    return nullptr;
}

void FirstUpgradeState::Exit() {
    // Reached on the skipped and already saved paths too, where Update never switched the station
    // on.
    if (t->upgradeStation) t->upgradeStation->SetActive(true);
}

std::shared_ptr<BaseState> FirstUpgradeState::GetNextState() {
    if (t->levelStyle == LevelStyle::landBasedLevels) return std::make_shared<PortalState>(t, p);
    return std::make_shared<FirstCustomizationState>(t, p);
}

}  // namespace tutorial
