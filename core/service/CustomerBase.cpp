/*
 * Keeps a customer's link to its platform and drives its state machine once a frame. Awake finds
 * the components, Start builds the machine, and Update runs it before refreshing the agent's
 * speed. Leaving the platform also queues a successor, once per customer.
 */
#include "core/service/CustomerBase.h"

#include <algorithm>

#include "core/service/CustomerStateMachine.h"
#include "core/service/PlatformBase.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Animator.h"

CustomerBase::CustomerBase() = default;

// A copy from a template takes the scene values; Awake finds its own agent
// and animator, and Start builds its own state machine.
CustomerBase::CustomerBase(const CustomerBase& other)
    : engine::Component(other),
      platform(other.platform),
      orderedFood(other.orderedFood),
      state(other.state),
      serveState(other.serveState),
      baseSpeed(other.baseSpeed),
      orderedFoodIndex(other.orderedFoodIndex),
      isFromSpeedBoost(other.isFromSpeedBoost) {}

CustomerBase::~CustomerBase() = default;

void CustomerBase::Awake() {
    agent = GetComponent<engine::NavMeshAgent>();
    animator = GetComponentInChildren<engine::Animator>(true);
}

void CustomerBase::Start() {
    customerState.emplace(this, platform.Get());
    customerState->Start();
}

void CustomerBase::Update() {
    if (customerState) customerState->Update();
    if (engine::NavMeshAgent* a = agent.Get()) a->speed = GetWalkSpeed();
}

void CustomerBase::OnDestroy() {
    RemoveFromPlatfromEnqueueNew();
}

// The extra speed is added before the boost multiplies: 3.5 base plus 0.5 extra at a boost of 2
// gives 8.
float CustomerBase::GetWalkSpeed() {
    return (baseSpeed + GetExtraWalkSpeed()) * GetSpeedBoostWalkSpeed();
}

bool CustomerBase::IsAvailable() const {
    return state == CustomerState::WANTS_TO_ORDER && serveState == ServeState::INIT;
}

bool CustomerBase::IsServable() const {
    return state != CustomerState::SERVED && state != CustomerState::EATING &&
           state != CustomerState::LEAVING;
}

// Also drops entries whose customer is already gone.
void CustomerBase::RemoveFromPlatform() {
    if (PlatformBase* p = platform)
        std::erase_if(p->customers, [this](const auto& c) { return !c || c.Get() == this; });
}

void CustomerBase::RemoveFromPlatfromEnqueueNew() {
    // Reached both from LeaveState's timer and from OnDestroy; the flag lets just the first call
    // queue a successor.
    if (enqueuedNewCustomer) return;
    enqueuedNewCustomer = true;
    // A platform destroyed first (the scene unloading) needs no successor.
    PlatformBase* p = platform;
    if (!p) return;
    // Removed first, so the platform's list no longer holds this customer when the successor is
    // queued.
    RemoveFromPlatform();
    p->EnqueueCustomer();
}
