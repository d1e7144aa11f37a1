/*
 * Alternates a machine between waiting and producing. Idle needs a box and canCreateFood;
 * processing counts down by frame time, asks the machine for one food and returns to idle. Update
 * returns the next state, or null for no change.
 */
#include "core/kitchen/ResourceProcessorStates.h"

#include "core/kitchen/ResourceAndFoodStack.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "platform/Time.h"

namespace resource {

void IdleState::Start() {
    rp->state = ResourceProcessorState::IDLE;
}

std::shared_ptr<IState> IdleState::Update() {
    if (stack->IsAnyReadyResource() && rp->state == ResourceProcessorState::IDLE &&
        rp->canCreateFood)
        return std::make_shared<ProcessState>(r, p, rp, stack);
    return nullptr;
}

void ProcessState::Start() {
    rp->state = ResourceProcessorState::PROCESS;
}

std::shared_ptr<IState> ProcessState::Update() {
    // Losing the last box during the countdown ends it without a food.
    if (!stack->IsAnyReadyResource()) return std::make_shared<IdleState>(r, p, rp, stack);
    if (rp->state != ResourceProcessorState::PROCESS) return nullptr;
    resourceProcessTime -= engine::Time::deltaTime;
    if (resourceProcessTime > 0.0f) return nullptr;
    // If the machine has no room for the food, the box stays in stock and the cycle starts over.
    CreateNewFood();
    return std::make_shared<IdleState>(r, p, rp, stack);
}

void ProcessState::CreateNewFood() {
    if (stack->IsAnyReadyResource()) rp->SpawnNewFood();
}

}  // namespace resource
