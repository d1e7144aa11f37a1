/*
 * Follows one box from the supply to a processor through two static events and a phase machine.
 * The event handlers just record a FINISHED phase; the next Update reacts to it by moving the
 * arrows and setting the following phase. After the drop the lesson is saved at once, while the
 * change to the next step waits for CompleteDelay. Both subscriptions are made in Start and given
 * back in Exit.
 */
#include "presentation/tutorial/steps/PickUpFromResourceSupplyState.h"

#include "core/kitchen/ResourceDropper.h"
#include "core/kitchen/ResourceTaker.h"
#include "presentation/tutorial/Tutorial.h"
#include "presentation/tutorial/steps/ShowResourceWorkerState.h"

namespace tutorial {
bool PickUpFromResourceSupplyState::LoadCompleted() const {
    return LoadProgress<PickUpFromResourceSupply>(PickUpFromResourceSupplyKey) ==
           PickUpFromResourceSupply::COMPLETED;
}

void PickUpFromResourceSupplyState::Start() {
    BaseState::Start();
    if (Tutorial::skipTutorial || LoadCompleted()) {
        shouldGoToNextState = true;
        return;
    }
    // The handler holds the step weakly, so the static event does not keep it alive, and a pickup
    // reported after the step is gone does nothing.
    std::weak_ptr<PickUpFromResourceSupplyState> self =
        std::static_pointer_cast<PickUpFromResourceSupplyState>(shared_from_this());
    receivedHandle = ResourceTaker::onResourceReceived.Subscribe([self](PlatformType type) {
        if (auto step = self.lock()) step->OnResourceReceived(type);
    });
    droppedHandle = ResourceDropper::onResourceDropped.Subscribe(
        WhileAlive(&PickUpFromResourceSupplyState::OnResourceDropped));
}

// Once the lesson is done, later trips must not bring its arrows back.
void PickUpFromResourceSupplyState::OnResourceReceived(PlatformType) {
    // A second pickup before the drop sets this phase again; Update then runs the pickup branch
    // once more and sets the same arrows.
    if (state != PickUpFromResourceSupply::COMPLETED)
        state = PickUpFromResourceSupply::PICKUP_RESOURCE_FINISHED;
}

void PickUpFromResourceSupplyState::OnResourceDropped() {
    // Accepted from any phase but COMPLETED, so a drop made while the arrow still points at the
    // supply finishes the lesson too.
    if (state != PickUpFromResourceSupply::COMPLETED)
        state = PickUpFromResourceSupply::DROP_RESOURCE_FINISHED;
}

std::shared_ptr<IState> PickUpFromResourceSupplyState::Update() {
    BaseState::Update();
    if (shouldGoToNextState) return GetNextState();
    // Sets the direction arrow once, on the first Update that still finds INIT; an event that came
    // earlier skips this branch.
    if (state == PickUpFromResourceSupply::INIT) {
        state = PickUpFromResourceSupply::PICKUP_RESOURCE_STARTED;
        t->SetDirArrowTarget(t->resourceSupplyPlatformTarget);
    } else if (state == PickUpFromResourceSupply::PICKUP_RESOURCE_FINISHED) {
        state = PickUpFromResourceSupply::DROP_RESOURCE_STARTED;
        SetActive(t->resourceSupplyPlatformArrow, false);
        t->SetDirArrowTarget(t->burgerResourceTarget);
        SetActive(t->burgerResourceArrow, true);
        SetActive(t->sandwichResourceArrow, true);
    } else if (state == PickUpFromResourceSupply::DROP_RESOURCE_FINISHED) {
        // A drop before any pickup skips the phase that takes the supply's arrow down.
        SetActive(t->resourceSupplyPlatformArrow, false);
        SetActive(t->burgerResourceArrow, false);
        SetActive(t->sandwichResourceArrow, false);
        t->SetDirArrowTarget(nullptr);
        // COMPLETED matches none of the branches and blocks both event handlers, so the save and
        // the timer below happen once. Saving here instead of in Complete means that quitting
        // during the one-second delay does not bring the lesson back.
        state = PickUpFromResourceSupply::COMPLETED;
        SaveProgress(PickUpFromResourceSupplyKey, state);
        After(CompleteDelay, &PickUpFromResourceSupplyState::Complete);
    }
    return nullptr;
}

// Only raises the flag; the next Update hands over the following step.
void PickUpFromResourceSupplyState::Complete() {
    shouldGoToNextState = true;
}

void PickUpFromResourceSupplyState::Exit() {
    ResourceTaker::onResourceReceived.Unsubscribe(receivedHandle);
    ResourceDropper::onResourceDropped.Unsubscribe(droppedHandle);
}

std::shared_ptr<BaseState> PickUpFromResourceSupplyState::GetNextState() {
    return std::make_shared<ShowResourceWorkerState>(t, p);
}

}  // namespace tutorial
