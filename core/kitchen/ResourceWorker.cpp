/*
 * Carries boxes for one worker: it takes them over from the supply area, flies them to a carry
 * point and hands them to a machine. The states decide when; this code moves the box and keeps
 * takenResources and canLeaveSupplyBase, the flag that holds the worker at the supply base until
 * the flight ends. Update does nothing until ActivateThisWorker has built the state machine.
 */
#include "core/kitchen/ResourceWorker.h"

#include <algorithm>

#include "core/kitchen/ResourceProcessorBase.h"
#include "core/kitchen/ResourceWorkerStateMachine.h"
#include "core/service/PlatformBase.h"
#include "platform/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Animator.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

using engine::GameObject;
using engine::Ref;

ResourceWorker::ResourceWorker(const ResourceWorker& other)
    : Component(other),
      platform(other.platform),
      animator(other.animator),
      agent(other.agent),
      resourceTakePoints(other.resourceTakePoints),
      level(other.level) {}

ResourceWorker::~ResourceWorker() = default;

void ResourceWorker::Update() {
    if (isActive && stateMachine) stateMachine->Update();
}

void ResourceWorker::SetWalking(bool walking) {
    if (animator) animator->SetBool("isWalking", walking);
}

// Sets the worker down at height 0 and enables the agent before warping it there, then starts a
// fresh state machine. The states give no destination to a disabled agent, so it must be on before
// they run.
void ResourceWorker::ActivateThisWorker() {
    if (animator) animator->SetEnabled(true);
    engine::Vector3 position = transform->Position();
    position.y = 0.0f;
    transform->SetPosition(position);
    if (agent) {
        agent->SetEnabled(true);
        agent->Warp(position);
    }
    stateMachine = std::make_shared<ResourceWorkerStateMachine>(this, platform.Get());
    stateMachine->Start();
    isActive = true;
}

int ResourceWorker::CarriedCount() {
    std::erase_if(takenResources, [](const Ref<GameObject>& box) { return !box; });
    return static_cast<int>(takenResources.size());
}

void ResourceWorker::TakeResourceFropSupplyBase(GameObject* box) {
    if (!box) return;
    canLeaveSupplyBase = false;
    box->transform->SetParent(nullptr);
    // Read before the box is added, so the count is the new box's index. With two carry points,
    // index 0 goes to entry 0 and index 2 is held at entry 1.
    const int index = CarriedCount();
    GameObject* point = nullptr;
    if (!resourceTakePoints.empty())
        point = resourceTakePoints[std::min<std::size_t>(static_cast<std::size_t>(index),
                                                         resourceTakePoints.size() - 1)]
                    .Get();
    if (!point) point = gameObject;
    if (std::any_of(takenResources.begin(), takenResources.end(),
                    [box](const Ref<GameObject>& r) { return r.Get() == box; }))
        return;
    takenResources.emplace_back(box);
    auto* t = box->transform;
    Ref<GameObject> boxRef(box);
    Ref<GameObject> pointRef(point);
    Ref<ResourceWorker> self(this);
    engine::Sequence flight = engine::Sequence::Create();
    flight.Append(engine::Tween::Jump(t, point->transform->Position(), 1.5f, 1, FlightSeconds));
    flight.Join(engine::Tween::RotateLocal(t, t->LocalEulerAngles() + engine::Vector3{0, 360, 0},
                                           FlightSeconds, engine::RotateMode::Beyond360));
    // References and not raw pointers are captured, since box, point or worker may be destroyed in
    // flight. The flag is set even if the box is gone; TakeResourceBoxState then clears it and
    // takes another.
    flight.OnComplete([boxRef, pointRef, self] {
        if (!self) return;
        if (boxRef && pointRef) {
            boxRef->transform->SetParent(pointRef->transform);
            boxRef->transform->SetLocalPosition(engine::Vector3::zero());
        }
        self->canLeaveSupplyBase = true;
    });
}

// Hands over the box carried longest, as new ones join at the back. CarriedCount has just removed
// destroyed entries, so the front one still exists.
void ResourceWorker::DropResourceToProcessor(ResourceProcessorBase* processor) {
    if (!processor || CarriedCount() == 0) return;
    GameObject* box = takenResources.front().Get();
    engine::Tween::Kill(box);
    box->transform->SetParent(nullptr);
    processor->stack.AddResourceToStackByResourceWorker(box);
    processor->UpdateResourceCapacityText();
    takenResources.erase(takenResources.begin());
}
