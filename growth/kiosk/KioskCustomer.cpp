/*
 * Drives a passer-by's trip as a small state machine. Becoming active sends it to its kiosk's
 * pickup point, arrival there starts the purchase routine, and the end of that routine sends it to
 * the exit. Update only watches for arrival; isBuyingFood and isLeaving tell it which arrival it
 * is looking at. Reaching the exit deactivates the object, so the next activation starts a new
 * trip, and kioskStyle must be set before that.
 */
#include "growth/kiosk/KioskCustomer.h"

#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Animator.h"

namespace {

template <class T>
T* At(const std::vector<engine::Ref<T>>& items, int index) {
    // An index outside the list, including the -1 of StyleIndex, gives null, which callers take as
    // nothing to do.
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<std::size_t>(index)].Get();
}

}  // namespace

int KioskCustomer::StyleIndex(KioskStyle style) {
    switch (style) {
        case KioskStyle::Hotdog:
            return 2;
        case KioskStyle::Donut:
            return 1;
        case KioskStyle::Icecream:
            return 0;
    }
    return -1;
}

void KioskCustomer::OnEnable() {
    isBuyingFood = false;
    isLeaving = false;
    // A style without a pickup point leaves the customer where it stands.
    if (engine::Transform* point = At(foodPickupPoints, StyleIndex(kioskStyle))) GoToKiosk(point);
}

void KioskCustomer::GoToKiosk(engine::Transform* point) {
    state = KioskCustomerState::GoingToKiosk;
    if (agent && point) agent->SetDestination(point->Position());
}

void KioskCustomer::SetNextState(KioskCustomerState current) {
    // The argument is the state being finished, not the one to enter.
    switch (current) {
        case KioskCustomerState::BuyingFood:
            LeaveKiosk();
            break;
        case KioskCustomerState::GoingToKiosk:
            StartCoroutine(BuyFood());
            break;
        case KioskCustomerState::LeavingKiosk:
            break;
    }
}

void KioskCustomer::LeaveKiosk() {
    isLeaving = true;
    state = KioskCustomerState::LeavingKiosk;
    if (agent && exitPoint) agent->SetDestination(exitPoint->Position());
}

engine::Routine KioskCustomer::BuyFood() {
    // While this is set, Update ignores that the agent is still at the pickup point, which would
    // otherwise start a second purchase.
    isBuyingFood = true;
    if (animator) animator->speed = 0.0f;
    state = KioskCustomerState::BuyingFood;
    co_await engine::WaitForSeconds(buyFoodTime);
    if (engine::GameObject* food = At(kioskFoods, StyleIndex(kioskStyle))) food->SetActive(true);
    // LeaveKiosk follows without a wait, so Update never finds both flags clear at the kiosk after
    // the purchase.
    isBuyingFood = false;
    if (animator) animator->speed = 1.0f;
    SetNextState(KioskCustomerState::BuyingFood);
}

bool KioskCustomer::Arrived() const {
    // An agent halts at its stopping distance give or take rounding, which
    // must still count, or the customer would never vanish at the exit.
    constexpr float kRounding = 1e-3f;
    // Until the new path is ready, the remaining distance does not yet describe the new
    // destination.
    if (!agent || agent->PathPending()) return false;
    if (agent->RemainingDistance() > agent->stoppingDistance + kRounding) return false;
    return !agent->HasPath() || agent->Velocity().SqrMagnitude() == 0.0f;
}

void KioskCustomer::Update() {
    if (isLeaving) {
        if (!Arrived()) return;
        gameObject->SetActive(false);
        if (spawnPosition) transform->SetPosition(spawnPosition->Position());
        // The food is hidden again so that the next trip starts empty-handed.
        for (const auto& food : kioskFoods)
            if (food) food->SetActive(false);
        return;
    }
    if (!isBuyingFood && Arrived()) SetNextState(state);
}
