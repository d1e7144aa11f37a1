/*
 * Drives a worker round a loop: idle, walk to the supply base, take a box, choose a machine, drop
 * the box, idle again. An Update returns the next state, or null to stay in the current one. A
 * change makes a new state object, so what must outlast one state lives on the worker:
 * canLeaveSupplyBase, set when the box's flight ends, and selectedProcessorToDropResource, set by
 * the choosing state and read by the dropping one.
 */
#include "core/kitchen/ResourceWorkerStates.h"

#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceTaker.h"
#include "core/kitchen/ResourceWorker.h"
#include "core/service/PlatformBase.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"

namespace resource::worker {

namespace {

float DistanceTo(const ResourceWorker* rw, engine::Vector3 point) {
    return engine::Vector3::Distance(rw->transform->Position(), point);
}

void WalkTo(ResourceWorker* rw, engine::Vector3 point) {
    if (rw->agent && rw->agent->Enabled()) rw->agent->SetDestination(point);
}

}  // namespace

BaseState::BaseState(ResourceWorker* rw, PlatformBase* p) : rw(rw), p(p) {}

void IdleState::Start() {
    rw->state = ResourceWorkerState::IDLE;
    rw->SetWalking(false);
}

std::shared_ptr<IState> IdleState::Update() {
    return std::make_shared<GoToSupplyBaseState>(rw, p.Get());
}

void GoToSupplyBaseState::Start() {
    rw->state = ResourceWorkerState::GO_TO_SUPPLY_BASE;
    if (p) supplyBasePoint = p->resourceWorkerSupplyBasePoint;
    rw->SetWalking(true);
    if (supplyBasePoint) WalkTo(rw, supplyBasePoint->transform->Position());
}

std::shared_ptr<IState> GoToSupplyBaseState::Update() {
    // Without a point there is no distance to measure, so the lookup is repeated until the
    // platform provides one, and the walk starts then.
    if (!supplyBasePoint) {
        if (p) supplyBasePoint = p->resourceWorkerSupplyBasePoint;
        if (supplyBasePoint) WalkTo(rw, supplyBasePoint->transform->Position());
        return nullptr;
    }
    if (DistanceTo(rw, supplyBasePoint->transform->Position()) <= ArriveDistance)
        return std::make_shared<TakeResourceBoxState>(rw, p.Get());
    return nullptr;
}

void TakeResourceBoxState::Start() {
    rw->state = ResourceWorkerState::TAKE_RESOURCE_BOX;
    rw->SetWalking(false);
    res.Reset();
    isResSelected = false;
}

// Waits in two stages: first for a box on the list, then for canLeaveSupplyBase, which the flight
// sets when it ends. An empty list keeps the worker standing here.
std::shared_ptr<IState> TakeResourceBoxState::Update() {
    // A box destroyed on its way to the worker is forgotten and another taken.
    if (isResSelected && !res) {
        isResSelected = false;
        rw->canLeaveSupplyBase = false;
    }
    if (!isResSelected) {
        ResourceTaker* taker = p ? p->resourceTaker.Get() : nullptr;
        if (!taker || taker->WaitingCount() == 0) return nullptr;
        res = taker->GetResourceForResourceWorker(rw);
        if (!res) return nullptr;
    }
    isResSelected = true;
    if (!rw->canLeaveSupplyBase) return nullptr;
    return std::make_shared<ChooseProcessorToDropState>(rw, p.Get());
}

void TakeResourceBoxState::Exit() {
    // Cleared so that the next trip waits for its own box to land.
    rw->canLeaveSupplyBase = false;
    res.Reset();
    isResSelected = false;
}

void ChooseProcessorToDropState::Start() {
    rw->state = ResourceWorkerState::CHOOSE_PROCESSOR_TO_DROP;
    rw->SetWalking(true);
    rp = p ? p->GetChosenResourceProcessor() : nullptr;
    rw->selectedProcessorToDropResource = rp;
    if (rp) {
        dropPoint = rp->resourceDropPoint;
        WalkTo(rw, dropPoint);
    }
}

std::shared_ptr<IState> ChooseProcessorToDropState::Update() {
    if (!rp) {
        // No machine yet (or it was destroyed): ask the platform again while waiting.
        rp = p ? p->GetChosenResourceProcessor() : nullptr;
        rw->selectedProcessorToDropResource = rp;
        if (!rp) return nullptr;
        dropPoint = rp->resourceDropPoint;
        WalkTo(rw, dropPoint);
    }
    const float d = DistanceTo(rw, dropPoint);
    // A full machine does not stop the worker on the way, as space may appear before it arrives.
    // Within 0.15 of the drop point it stands still: if both machines are full it waits, otherwise
    // a fresh ChooseProcessorToDropState asks the platform again.
    if (rp->stack.IsResourceFullCapacity()) {
        if (d > ArriveDistance) return nullptr;
        rw->SetWalking(false);
        if (p && p->IsBothResourceProcessorsFull()) return nullptr;
        return std::make_shared<ChooseProcessorToDropState>(rw, p.Get());
    }
    // Switched on again because waiting at a full machine turned it off.
    rw->SetWalking(true);
    if (d <= ArriveDistance) return std::make_shared<DropResourceBoxState>(rw, p.Get());
    return nullptr;
}

void DropResourceBoxState::Start() {
    rw->state = ResourceWorkerState::DROP_RESOURCE_BOX;
    rw->SetWalking(false);
    rp = rw->selectedProcessorToDropResource;
}

std::shared_ptr<IState> DropResourceBoxState::Update() {
    if (!rp) return nullptr;
    // Checked again, since the machine can fill up between choosing and dropping.
    if (rp->stack.IsResourceFullCapacity())
        return std::make_shared<ChooseProcessorToDropState>(rw, p.Get());
    // Without a box (it was destroyed on the way) the worker fetches a new
    // one instead of walking between the machines empty-handed for ever.
    if (rw->CarriedCount() > 0) rw->DropResourceToProcessor(rp.Get());
    return std::make_shared<IdleState>(rw, p.Get());
}

void DropResourceBoxState::Exit() {
    rw->selectedProcessorToDropResource.Reset();
}

}  // namespace resource::worker
