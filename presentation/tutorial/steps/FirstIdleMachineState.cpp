/*
 * Leads from the second burger extension part to a camera shot of the idle machine area. Update
 * polls the part count: at one or fewer it waits or gives up, above that it swaps the arrows and
 * schedules Complete. Complete only raises the flag and saves, so the step is left on the
 * following Update.
 */
#include "presentation/tutorial/steps/FirstIdleMachineState.h"

#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/TutorialProgress.h"
#include "presentation/tutorial/steps/CafeUnlockState.h"
#include "presentation/tutorial/steps/FirstUpgradeState.h"

namespace tutorial {

bool FirstIdleMachineState::LoadCompleted() const {
    return LoadProgress<IdleMachineOnboarding>(IdleMachineOnboardingKey) ==
           IdleMachineOnboarding::COMPLETED;
}

void FirstIdleMachineState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    if (t->BurgerExtensionParts() <= 1) {
        t->SetDirArrowTarget(t->burgerExtend2PartTarget);
        if (t->burgerExtend2PartArrow) t->burgerExtend2PartArrow->SetActive(true);
    }
}

std::shared_ptr<IState> FirstIdleMachineState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    if (t->BurgerExtensionParts() <= 1) {
        // With one part and a limit of 2 this keeps waiting; with a limit of 1 it falls through
        // and ends the step.
        if (SecondPartCanCome()) return nullptr;
        // A remote limit of one part (or no burger platform) means the machine
        // this step shows never arrives: the player is not kept waiting for it.
        if (t->burgerExtend2PartArrow) t->burgerExtend2PartArrow->SetActive(false);
        t->SetDirArrowTarget(nullptr);
        Complete();
        return nullptr;
    }
    if (t->burgerExtend2PartArrow) t->burgerExtend2PartArrow->SetActive(false);
    if (t->idleMachineArrow) t->idleMachineArrow->SetActive(true);
    // This branch runs on each Update until the step ends. The latch keeps the camera move and the
    // delayed Complete to one call, while repeating the arrow calls above changes nothing.
    if (!idleMachineShowed) {
        idleMachineShowed = true;
        t->ShowCamera("FoosballArea");
        After(CompleteDelay, &FirstIdleMachineState::Complete);
    }
    return nullptr;
}

bool FirstIdleMachineState::SecondPartCanCome() const {
    return t->burgerPlatform && t->BurgerExtensionLimit() >= 2;
}

void FirstIdleMachineState::Complete() {
    shouldGoToNextState = true;
    SaveProgress(IdleMachineOnboardingKey, IdleMachineOnboarding::COMPLETED);
}

std::shared_ptr<BaseState> FirstIdleMachineState::GetNextState() {
    // Land-based levels skip the cafe unlock step and go straight to the upgrade step.
    if (t->levelStyle == LevelStyle::landBasedLevels)
        return std::make_shared<FirstUpgradeState>(t, p);
    return std::make_shared<CafeUnlockState>(t, p);
}

}  // namespace tutorial
