/*
 * Drives a waiter's round of work as a chain of states. Idle finds a customer, and the order state
 * claims it and walks over. The path then splits: straight to serving if the tray already holds
 * the food, through the kitchen wait where machines make it, or directly to the pickup point. An
 * Update returns null to stay or a new state to move to. The customer and the chosen machine are
 * kept on the waiter because they must outlive a state, while timers and coroutines hold their
 * state weakly.
 */
#include "core/service/WaiterStates.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "core/carrying/FoodSpawnerBase.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/service/CustomerBase.h"
#include "core/service/PlatformBase.h"
#include "core/service/Waiter.h"
#include "core/service/WaiterBase.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "rewards/GoldenBurgerBoostManager.h"

namespace v2::waiter {
namespace {

// Kitchen food comes from the machines only for the platform's own waiters
// on resource-based burger platforms.
bool UsesKitchen(const WaiterBase* w, const PlatformBase* p) {
    return SceneLoader::isResourceBased && p && p->landType == LandType::BurgerLand &&
           dynamic_cast<const Waiter*>(w) != nullptr;
}

void WalkTo(WaiterBase* w, engine::Vector3 point) {
    if (!w->agent || !w->agent->IsActiveAndEnabled()) return;
    engine::NavMeshHit hit;
    // The search has no distance limit, so a target off the walkable mesh still gives the nearest
    // point on it.
    if (engine::NavMesh::SamplePosition(point, engine::NavMesh::kInfinity, &hit))
        w->agent->SetDestination(hit.position);
}

// Update methods ask this before using the customer, which can vanish or stop being servable
// between two frames.
bool CustomerLost(const WaiterBase* w) {
    const CustomerBase* c = w->customer.Get();
    return !c || !c->IsServable();
}

}  // namespace

BaseState::BaseState(WaiterBase* waiter, PlatformBase* platform) : p(platform), w(waiter) {}

void BaseState::Start() {
    GameManager::Log(Name());
}

std::shared_ptr<IState> BaseState::GoIdle() {
    if (w) {
        // Food reserved at a kitchen machine for a customer that is gone
        // goes back to anyone who wants it.
        if (p)
            for (const auto& machine : p->resourceProcessors) {
                if (!machine) continue;
                // The loop ends only when no match is left, so each pass must remove the key it
                // just found.
                while (engine::GameObject* food = machine->stack.GetMatchedFoodForWaiter(w.Get()))
                    machine->stack.RemoveKeyFromWaiterHash(food);
            }
        w->customer = nullptr;
        w->resourceProcessor = nullptr;
    }
    return std::make_shared<IdleState>(w.Get(), p.Get());
}

// ---- Idle ----

void IdleState::Start() {
    BaseState::Start();
    if (!w) return;
    w->state = WaiterState::IDLE;
    w->SetWalking(false);
    // An expired waiter gets no timer, so canGoNextState stays false and Update does not look for
    // a customer.
    if (w->DurationExpired()) {
        w->OnDurationExpired();
        return;
    }
    // The callback holds the state weakly, so a pending timer neither keeps a dropped state alive
    // nor touches it. The random delay spreads out waiters that went idle together.
    std::weak_ptr<IState> self = weak_from_this();
    GameManager::I()->InvokeDelegateRand(
        [self] {
            if (auto s = self.lock()) std::static_pointer_cast<IdleState>(s)->canGoNextState = true;
        },
        0.5f, 0.8f, w.Get());
}

std::shared_ptr<IState> IdleState::Update() {
    // Every idle waiter, every frame: a run that prints no info lines asks
    // once whether these two would be printed.
    const bool logging = engine::Log::Enabled(engine::LogLevel::Info);
    if (logging) engine::Log::Info("IDLE UPDATE");
    if (!canGoNextState || !w || !p) return nullptr;
    CustomerBase* customer = p->GetAvailableCustomer();
    if (!customer) {
        if (logging) engine::Log::Info("IDLE NO CUSTOMER FOUND");
        return nullptr;
    }
    // Set before the next state starts, since its Start claims the customer through the waiter.
    w->customer = customer;
    return std::make_shared<TakeOrderState>(w.Get(), p.Get());
}

// ---- Take the order ----

void TakeOrderState::Start() {
    BaseState::Start();
    if (!w) return;
    w->state = WaiterState::TAKE_ORDER;
    CustomerBase* c = w->customer;
    if (!c) return;
    // Taken at once, so no other waiter can pick the same customer.
    c->serveState = ::ServeState::WAITER_SERVING;
    c->waiter = w.Get();
    w->SetWalking(true);
    // Serving the previous customer left the agent stopped; without this it would be given a path
    // but not move.
    if (w->agent) w->agent->isStopped = false;
    WalkTo(w.Get(), c->transform->Position());
}

std::shared_ptr<IState> TakeOrderState::Update() {
    const WaiterBase* waiter = w.Get();
    if (!waiter) return nullptr;
    if (CustomerLost(waiter)) return GoIdle();
    CustomerBase* c = waiter->customer;
    if (engine::Vector3::Distance(waiter->transform->Position(), c->transform->Position()) >
        WaiterBase::customerServeDistance)
        return nullptr;
    // The food may already be on the tray, for example when an earlier customer left before being
    // served; the trip to fetch it is then skipped.
    if (w->FindFoodOnTray(c->orderedFood.Get()))
        return std::make_shared<ServeState>(w.Get(), p.Get());
    if (UsesKitchen(w.Get(), p.Get())) return std::make_shared<WaitForFoodState>(w.Get(), p.Get());
    return std::make_shared<PickupFoodState>(w.Get(), p.Get());
}

// ---- Wait for kitchen food ----

void WaitForFoodState::Start() {
    BaseState::Start();
    if (!w || !p) return;
    w->state = WaiterState::WAIT_FOR_FOOD;
    w->SetWalking(false);
    // A golden burger boost on the waiter's land overrides the order: the platform picks the
    // machine, and the tag match below is skipped.
    const auto& golden = GoldenBurgerBoostManager::goldenBurgerActiveLands;
    if (std::find(golden.begin(), golden.end(), w->GetLandType()) != golden.end()) {
        selectedResourceProcessor = p->GetAnyResourceProcessorForGoldenBoost();
        return;
    }
    const engine::GameObject* ordered = w->customer ? w->customer->orderedFood.Get() : nullptr;
    if (!ordered) return;
    // There is no break, so with several machines for the same food the last one in the list is
    // chosen.
    for (const auto& machine : p->resourceProcessors)
        if (machine && machine->foodPrefab && machine->foodPrefab->tag == ordered->tag)
            selectedResourceProcessor = machine;
}

std::shared_ptr<IState> WaitForFoodState::Update() {
    if (!w) return nullptr;
    if (CustomerLost(w.Get())) return GoIdle();
    ResourceProcessorBase* machine = selectedResourceProcessor;
    if (!machine) return nullptr;
    if (machine->stack.IsAnyReadyFood() && machine->stack.GetLastFoodForWaiter(w.Get())) {
        w->resourceProcessor = machine;
        return std::make_shared<PickupFoodState>(w.Get(), p.Get());
    }
    return nullptr;
}

// ---- Fetch the food ----

void PickupFoodState::Start() {
    BaseState::Start();
    if (!w || !p || !w->customer) return;
    w->state = WaiterState::PICKUP_FOOD;
    w->SetWalking(false);
    const int index = w->customer->orderedFoodIndex;
    foodPickupPoint = p->GetFoodPickupPoint(index);
    // The order's index is checked at both ends: with 3 points only 0, 1 and 2 pass. The food
    // station is looked up on the point's parent.
    if (index >= 0 && index < static_cast<int>(p->waiterFoodPickupPoints.size()))
        if (engine::GameObject* point = p->waiterFoodPickupPoints[static_cast<std::size_t>(index)])
            if (engine::Transform* parent = point->transform->Parent()) {
                pickupPointParent = parent->gameObject;
                foodSpawnerSpawner = parent->gameObject->GetComponent<FoodSpawnerBase>();
            }
    // The waiter sets off after half a second. If it already stands near enough, Update can finish
    // this state sooner, and once the state is dropped the callback does nothing.
    std::weak_ptr<IState> self = weak_from_this();
    GameManager::I()->InvokeDelegate(
        [self] {
            auto s = std::static_pointer_cast<PickupFoodState>(self.lock());
            if (!s || !s->w) return;
            if (s->w->agent) {
                s->w->agent->isStopped = false;
                s->w->agent->ResetPath();
            }
            s->w->SetWalking(true);
            WalkTo(s->w.Get(), s->foodPickupPoint);
            s->walking_ = true;
        },
        0.5f, w.Get());
}

std::shared_ptr<IState> PickupFoodState::Update() {
    const WaiterBase* waiter = w.Get();
    if (!waiter) return nullptr;
    if (CustomerLost(waiter)) return GoIdle();
    // At exactly 2.0 the waiter still has to come closer; at 1.9 it picks up.
    if (engine::Vector3::Distance(waiter->transform->Position(), foodPickupPoint) >= PickupDistance)
        return nullptr;
    FoodSpawnerBase* station = foodSpawnerSpawner;
    if (UsesKitchen(w.Get(), p.Get())) {
        ResourceProcessorBase* machine = w->resourceProcessor;
        engine::GameObject* food =
            machine ? machine->stack.GetMatchedFoodForWaiter(w.Get()) : nullptr;
        if (food) {
            // The food leaves the stack and its reservation before it goes on the tray, so the
            // machine does not go on holding food that is being carried.
            machine->RemoveFoodFromStack(food);
            machine->stack.RemoveKeyFromWaiterHash(food);
            if (station) station->AddItemOnTray(w.Get(), food);
        } else {
            engine::Log::Info("PICKUP FOOD STATE - receive food is null");
        }
    } else if (station) {
        station->AddItemOnTray(w.Get(), station->InstantiateItemToAdd());
    } else {
        engine::Log::Warning("A waiter's food pickup point has no food station");
    }
    return std::make_shared<ServeState>(w.Get(), p.Get());
}

// ---- Serve ----

void ServeState::Start() {
    BaseState::Start();
    if (!w) return;
    w->state = WaiterState::SERVE;
    // True until the delayed walk has been started, which tells Exit whether a coroutine is still
    // to be stopped.
    setDestinationCoroutineRunning = true;
    w->SetWalking(false);
    routine_ =
        w->StartCoroutine(SetDestination(std::static_pointer_cast<ServeState>(shared_from_this())));
}

// Static and given only a weak pointer, so the waiting coroutine does not keep the state alive.
// After the wait it must check again that the state, the flag and the waiter are still there.
engine::Routine ServeState::SetDestination(std::weak_ptr<ServeState> weak) {
    co_await engine::WaitForSeconds(0.3);
    auto self = weak.lock();
    if (!self || !self->setDestinationCoroutineRunning || !self->w) co_return;
    self->w->SetWalking(true);
    if (self->w->agent) self->w->agent->ResetPath();
    if (self->w->customer) WalkTo(self->w.Get(), self->w->customer->transform->Position());
    self->setDestinationCoroutineRunning = false;
}

std::shared_ptr<IState> ServeState::Update() {
    const WaiterBase* waiter = w.Get();
    if (!waiter) return nullptr;
    if (CustomerLost(waiter)) return GoIdle();
    if (engine::Vector3::Distance(waiter->transform->Position(),
                                  waiter->customer->transform->Position()) <
        CustomerBase::serveDistance) {
        if (w->agent) {
            // Keeps the waiter beside the customer; the next TakeOrderState lets the agent move
            // again.
            w->agent->isStopped = true;
            w->agent->ResetPath();
        }
        return std::make_shared<IdleState>(w.Get(), p.Get());
    }
    return nullptr;
}

void ServeState::Exit() {
    if (w) w->SetWalking(false);
    // Left within 0.3 s: the waiter must not head back to its old customer.
    if (setDestinationCoroutineRunning && w) w->StopCoroutine(routine_);
    setDestinationCoroutineRunning = false;
}

}  // namespace v2::waiter
