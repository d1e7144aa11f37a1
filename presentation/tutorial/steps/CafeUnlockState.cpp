/*
 * Runs two delayed unlocks, cafe first and sushi second, while an arrow points at the cafe. Start
 * schedules them and marks each as pending, the unlock methods clear the marks, and Exit lifts
 * whatever is still pending. Update ends the step and saves it as completed.
 */
#include "presentation/tutorial/steps/CafeUnlockState.h"

#include "platform/Time.h"
#include "platform/tween/Tween.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/FirstUpgradeState.h"

namespace tutorial {

bool CafeUnlockState::LoadCompleted() const {
    // UNLOCKED counts as done too, so a run that quits after the sushi unlock does not replay the
    // step.
    return LoadProgress<CafeOnboarding>(CafeOnboardingKey) != CafeOnboarding::INIT;
}

void CafeUnlockState::Start() {
    BaseState::Start();
    if (LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    if (t->coffeeArrow) t->coffeeArrow->SetActive(true);
    if (t->sushiArrow) t->sushiArrow->SetActive(true);
    if (Tutorial::skipTutorial) {
        shouldGoToNextState = true;
        t->RemoveCafeLock();
        t->RemoveSushiLock();
        return;
    }
    if (t->coffeeUnlockMoneyText) {
        cafeLockPending = true;
        After(CafeUnlockDelay, &CafeUnlockState::UnlockCafe);
    }
    if (t->sushiUnlockMoneyText) {
        sushiLockPending = true;
        After(SushiUnlockDelay, &CafeUnlockState::UnlockSushi);
    }
}

void CafeUnlockState::UnlockCafe() {
    // Cleared first so that Exit does not lift the same lock again. No progress is written here:
    // quitting between 1 and 2.5 seconds leaves INIT saved, and the step plays again.
    cafeLockPending = false;
    if (t->coffeeUnlockLock)
        engine::Tween::Scale(t->coffeeUnlockLock->transform, 0.0f, LockShrinkSeconds);
    t->RemoveCafeLock();
    t->ShowCamera("CafeArea");
}

void CafeUnlockState::UnlockSushi() {
    sushiLockPending = false;
    if (t->sushiUnlockLock)
        engine::Tween::Scale(t->sushiUnlockLock->transform, 0.0f, LockShrinkSeconds);
    t->RemoveSushiLock();
    t->ShowCamera("SushiArea");
    // Moves forward only: a saved COMPLETED (2) is not put back to UNLOCKED (1).
    SaveProgressForward(CafeOnboardingKey, CafeOnboarding::UNLOCKED);
}

std::shared_ptr<IState> CafeUnlockState::Update() {
    BaseState::Update();
    t->cafeSkipTimeOut -= engine::Time::deltaTime;
    // A missing arrow, a spent timeout or a skip each fall through to the save below. The timeout
    // lives on the tutorial, not on this step, so a new step object does not refill it.
    if (t->coffeeArrow && t->cafeSkipTimeOut > 0.0f && !shouldGoToNextState) {
        t->SetDirArrowTarget(t->coffeeTarget);
        return nullptr;
    }
    SaveProgressForward(CafeOnboardingKey, CafeOnboarding::COMPLETED);
    return GetNextState();
}

void CafeUnlockState::Exit() {
    // Ended before its delayed unlocks: the saved step is past INIT now, so the
    // tiles would never lift these locks themselves.
    if (cafeLockPending) t->LiftCafeLock();
    if (sushiLockPending) t->LiftSushiLock();
    cafeLockPending = sushiLockPending = false;
}

std::shared_ptr<BaseState> CafeUnlockState::GetNextState() {
    return std::make_shared<FirstUpgradeState>(t, p);
}

}  // namespace tutorial
