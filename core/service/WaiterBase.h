#pragma once

#include <optional>

#include "core/GameTypes.h"
#include "core/carrying/Server.h"
#include "core/service/WaiterStateMachine.h"
#include "platform/Ref.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine
class CustomerBase;
class PlatformBase;
class ResourceProcessorBase;

enum class WaiterState { IDLE = 0, TAKE_ORDER = 1, WAIT_FOR_FOOD = 2, PICKUP_FOOD = 3, SERVE = 4 };

// A walking carrier bound to one platform: takes a waiting customer's order,
// fetches the food and stops beside the customer, whose order state takes it.
class WaiterBase : public Server {
public:
    // Set by the platform that creates the waiter.
    engine::Ref<PlatformBase> platform;
    // Built when the waiter starts; held in place, as the customer's is.
    std::optional<WaiterStateMachine> stateMachine;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    // The customer served now; absent between customers.
    engine::Ref<CustomerBase> customer;
    engine::Ref<ResourceProcessorBase> resourceProcessor;
    WaiterState state = WaiterState::IDLE;
    float baseSpeed = 3.5f;

    // How close the waiter comes to take an order.
    static inline float customerServeDistance = 2.0f;

    WaiterBase();
    WaiterBase(const WaiterBase& other);
    ~WaiterBase() override;

    void Awake() override;
    virtual LandType GetLandType() const = 0;
    // Whether this waiter works at all (a bonus waiter whose hire ran out does not).
    virtual bool DurationExpired() const { return false; }
    virtual void OnDurationExpired() {}
    // Animator bool "isWalking", when there is an animator.
    void SetWalking(bool walking);
};
