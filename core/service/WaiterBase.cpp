#include "core/service/WaiterBase.h"

#include "core/service/WaiterStateMachine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Animator.h"

WaiterBase::WaiterBase() = default;

// A copy from a template keeps the scene values; its own agent, animator and
// state machine come with Awake and Start.
WaiterBase::WaiterBase(const WaiterBase& other)
    : Server(other), platform(other.platform), baseSpeed(other.baseSpeed) {}

WaiterBase::~WaiterBase() = default;

void WaiterBase::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
    animator = GetComponentInChildren<engine::Animator>(true);
}

void WaiterBase::SetWalking(bool walking) {
    if (animator) animator->SetBool("isWalking", walking);
}
