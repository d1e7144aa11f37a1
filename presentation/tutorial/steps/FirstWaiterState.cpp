/*
 * Reveals the waiter reception after a short delay and points at it. Update moves updateState one
 * phase per call, from INIT through the reveal to SHOW_WAITER_FINISHED, while a separate timeout
 * runs alongside. Exit repeats the reveal and saves, so the reception is on however the step ends.
 */
#include "presentation/tutorial/steps/FirstWaiterState.h"

#include "platform/Time.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/DailyQuestUIState.h"

namespace tutorial {

bool FirstWaiterState::LoadCompleted() const {
    return LoadProgress<WaiterOnboarding>(WaiterOnboardingKey) == WaiterOnboarding::UNLOCKED;
}

void FirstWaiterState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    t->ShowCamera("FirstWaiter");
}

void FirstWaiterState::ShowReception() {
    if (t->reception) t->reception->SetActive(true);
    if (t->waiterReceptionMoneyText) t->waiterReceptionMoneyText->SetActive(true);
    if (t->waiterReceptionCol) t->waiterReceptionCol->SetEnabled(true);
}

std::shared_ptr<IState> FirstWaiterState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    if (updateState == WaiterOnboarding::INIT) {
        invokeTime += engine::Time::deltaTime;
        // The reveal is in the other branch, so it comes one Update after the delay has passed.
        if (invokeTime > ShowDelay) updateState = WaiterOnboarding::SHOW_WAITER_START;
    } else if (updateState == WaiterOnboarding::SHOW_WAITER_START) {
        if (t->waiterOpenParticle) t->waiterOpenParticle->SetActive(true);
        ShowReception();
        if (engine::GameObject* desk = t->reception.Get()) {
            engine::Transform* node = desk->transform;
            // A pulse of 0.7 s in all: up to 1.2 in 0.2 s, then back to 1.0 in 0.5 s.
            engine::Sequence::Create()
                .Append(engine::Tween::Scale(node, 1.2f, 0.2f))
                .Append(engine::Tween::Scale(node, 1.0f, 0.5f))
                .SetTarget(node);
        }
        // Points only if the price text is really visible; an inactive parent would hide it
        // despite SetActive.
        if (t->waiterReceptionMoneyText && t->waiterReceptionMoneyText->ActiveInHierarchy()) {
            t->SetDirArrowTarget(t->waiterTarget);
            if (t->waiterArrow) t->waiterArrow->SetActive(true);
        }
        invokeTime = 0.0f;
        updateState = WaiterOnboarding::SHOW_WAITER_FINISHED;
    }
    // Runs from the first Update, the delay before the reveal included, and is kept in the
    // tutorial rather than in the step.
    t->receptionSkipTimeOut -= engine::Time::deltaTime;
    // An empty arrow reference ends the step as well as the timeout does, in whatever phase
    // updateState is.
    if (t->waiterArrow && t->receptionSkipTimeOut > 0.0f) return nullptr;
    t->SetDirArrowTarget(nullptr);
    if (t->waiterArrow) t->waiterArrow->SetActive(false);
    return GetNextState();
}

void FirstWaiterState::Exit() {
    // Needed when the step is skipped, already saved or timed out before the reveal phase.
    ShowReception();
    SaveProgress(WaiterOnboardingKey, WaiterOnboarding::UNLOCKED);
}

std::shared_ptr<BaseState> FirstWaiterState::GetNextState() {
    return std::make_shared<DailyQuestUIState>(t, p);
}

}  // namespace tutorial
