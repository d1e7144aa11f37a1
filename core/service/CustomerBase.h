#pragma once

#include <optional>
#include <string>

#include "core/service/CustomerStateMachine.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace engine {
class Animator;
class NavMeshAgent;
}  // namespace engine
class Money;
class PlatformBase;
class Server;
class TableBase;
class WaiterBase;

enum class CustomerState { IDLE = 0, WANTS_TO_ORDER = 1, SERVED = 2, EATING = 3, LEAVING = 4 };
enum class ServeState { INIT = 0, WAITER_SERVING = 1 };

// A customer created by its platform's queue: it walks to a free table, sits,
// orders, is served, eats, pays and leaves (the states are in CustomerStates).
class CustomerBase : public engine::Component {
public:
    // Set by the platform that creates the customer; may be gone while the
    // scene unloads.
    engine::Ref<PlatformBase> platform;
    // Built when the customer starts. Held in place: every frame's update goes
    // through it, and a separate allocation costs a cache miss per customer.
    std::optional<CustomerStateMachine> customerState;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<TableBase> table;
    // A food template of the platform; carried foods match it by tag.
    engine::Ref<engine::GameObject> orderedFood;
    // The waiter that took the order; absent when none did.
    engine::Ref<WaiterBase> waiter;
    CustomerState state = CustomerState::IDLE;
    ServeState serveState = ServeState::INIT;
    float baseSpeed = 3.5f;
    bool enqueuedNewCustomer = false;
    int orderedFoodIndex = 0;
    bool isFromSpeedBoost = false;

    // How close a carrier must be to hand food over, and the customer to its seat.
    static inline float serveDistance = 3.0f;
    static inline float sitDistance = 2.0f;

    CustomerBase();
    CustomerBase(const CustomerBase& other);
    ~CustomerBase() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    // Leaves the platform and queues the successor, unless that already happened.
    void OnDestroy() override;

    virtual float GetExtraWalkSpeed() = 0;
    virtual float GetSpeedBoostWalkSpeed() = 0;
    // The player's tray; null for customers that never meet the player.
    virtual Server* GetPlayer() = 0;
    virtual void SetOrderSprite(const std::string& sprite) = 0;
    virtual engine::GameObject* GetOrderSpriteGO() = 0;
    virtual int CalculateMoneyValue() = 0;
    virtual Money* InstantiateMoney(engine::Vector3 position) = 0;
    virtual void SpawnMoney() = 0;
    virtual engine::GameObject* GetEatParticle() = 0;
    virtual void InstantiateVipSign() {}

    float GetWalkSpeed();
    bool IsAvailable() const;
    bool IsServable() const;
    void RemoveFromPlatform();
    void RemoveFromPlatfromEnqueueNew();
};
