#pragma once

#include <memory>
#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class CustomerBase;
class Land;
class ResourceProcessorBase;
class ResourceTaker;
class TableBase;
class VipSettings;
class WaiterBase;

// One food restaurant: its open tables, its customers, the foods they order,
// where waiters fetch each food and, on resource-based levels, its two kitchen
// machines. It runs the customer queue: one pending slot per table without a
// customer, turned into customers one at a time at a randomised pace.
class PlatformBase : public engine::Component {
public:
    // Open tables, in activation order.
    std::vector<engine::Ref<TableBase>> tables;
    // Spawned and not yet gone; a destroyed customer reads as absent.
    std::vector<engine::Ref<CustomerBase>> customers;
    // Food templates; an order is an index into this list.
    std::vector<engine::Ref<engine::GameObject>> foods;
    // Per food index, where a waiter fetches it; the point's parent carries the station.
    std::vector<engine::Ref<engine::GameObject>> waiterFoodPickupPoints;
    engine::Ref<engine::GameObject> customerPrefab;
    engine::Ref<engine::GameObject> waiterPrefab;
    // May be absent: then the first customer also comes at customerSpawnPosition.
    engine::Ref<engine::GameObject> firstCustomerSpawnPosition;
    engine::Ref<engine::GameObject> customerSpawnPosition;
    engine::Ref<engine::GameObject> waiterSpawnPosition;
    engine::Ref<engine::GameObject> exitPosition;
    // May be absent: no VIP then comes from the threshold.
    std::shared_ptr<VipSettings> vipSettings;
    PlatformType platformType = PlatformType::Burger;
    LandType landType = LandType::BurgerLand;
    // Pending customer slots; only the count matters.
    int customerQueue = 0;
    bool firstCustomerSpawned = false;
    // Euler degrees given to every new customer.
    engine::Vector3 customerRotationCorrection{};
    float customerSpawnIntervalMin = 1.0f;
    float customerSpawnIntervalMax = 3.0f;
    // Seconds; counts down only while a slot is queued and may go below 0
    // while the 1 s gap since the last spawn runs.
    float customerSpawnInterval = 0.5f;
    float timeSinceLastCustomerSpawn = 0.0f;
    // Customers since the last VIP.
    int spawnedCustomerCount = 0;
    // Exactly two where used; either may be destroyed.
    std::vector<engine::Ref<ResourceProcessorBase>> resourceProcessors;
    engine::Ref<ResourceTaker> resourceTaker;
    engine::Ref<engine::GameObject> resourceWorkerSupplyBasePoint;

    // Least gap between two spawns (and between creation and the first).
    static constexpr float MinSpawnGap = 1.0f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    virtual CustomerBase* SpawnCustomer();
    virtual engine::Vector3 GetFoodPickupPoint(int index) = 0;
    virtual WaiterBase* InstantiateWaiter();
    virtual engine::GameObject* InstantiateWaiterForSpeedBoost(Land* land,
                                                               const engine::GameObject* prefab);

    void ConsumeCustomerQueue();
    void EnqueueCustomer();
    void OnTableActivated(TableBase* table);
    TableBase* GetAvailableTable() const;
    CustomerBase* GetAvailableCustomer() const;
    WaiterBase* InstantiateWaiterWithPrefab(const engine::GameObject* prefab);
    // Null when the platform has no machines.
    ResourceProcessorBase* GetChosenResourceProcessor();
    ResourceProcessorBase* GetAnyResourceProcessorForGoldenBoost() const;
    bool IsBothResourceProcessorsFull() const;

    // Customers still alive.
    int CustomerCount() const;
    int TableCount() const;
    // Customers served to the end (money dropped) on every platform; for the
    // run summary. Process-wide: tests set it back themselves.
    static inline int customersServed = 0;

protected:
    // Element `index` of waiterFoodPickupPoints, else (with a warning) the
    // platform's own position.
    engine::Vector3 WaiterFoodPickupPoint(int index) const;
    void SubscribeBase();
    void UnsubscribeBase();

private:
    engine::EventHandle tableHandle_;
};
