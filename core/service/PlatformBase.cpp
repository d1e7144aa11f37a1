/*
 * Runs the customer flow of a restaurant and hands out its tables, customers, waiters and
 * machines. A table that starts raises OnTableActivated; a platform of the same type lists it and
 * may queue a customer slot, which Update later turns into a customer through ConsumeCustomerQueue
 * and SpawnCustomer. Lists hold references that read as absent once their object is destroyed, so
 * lookups and counts skip such entries. The waiter and customer factories set the platform
 * back-reference on what they create.
 */
#include "core/service/PlatformBase.h"

#include <algorithm>
#include <string>

#include "core/VipSettings.h"
#include "core/kitchen/ResourceProcessorBase.h"
#include "core/service/CustomerBase.h"
#include "core/service/TableBase.h"
#include "core/service/Waiter.h"
#include "growth/Land.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "rewards/SpeedBoostManager.h"

namespace {

engine::Vector3 PointOf(const engine::Ref<engine::GameObject>& point,
                        const engine::Transform* fallback) {
    return point ? point->transform->Position() : fallback->Position();
}

// The component on the object itself wins over one on a child; null when neither has one.
WaiterBase* WaiterOf(engine::GameObject* object) {
    if (!object) return nullptr;
    if (auto* w = object->GetComponent<WaiterBase>()) return w;
    return object->GetComponentInChildren<WaiterBase>(true);
}

// Boxes still in a machine's stock.
std::size_t StockOf(const ResourceProcessorBase* m) {
    return static_cast<std::size_t>(std::count_if(m->stack.avaliableResources.begin(),
                                                  m->stack.avaliableResources.end(),
                                                  [](const auto& r) { return bool(r); }));
}

// The machines ordered by available resources, most first, stable.
std::vector<ResourceProcessorBase*> ByStock(
    const std::vector<engine::Ref<ResourceProcessorBase>>& machines) {
    // Absent machines are dropped first because the comparison reads each machine's stock.
    std::vector<ResourceProcessorBase*> live;
    for (const auto& m : machines)
        if (m) live.push_back(m.Get());
    std::stable_sort(
        live.begin(), live.end(),
        [](ResourceProcessorBase* a, ResourceProcessorBase* b) { return StockOf(a) > StockOf(b); });
    return live;
}

}  // namespace

void PlatformBase::Awake() {
    SubscribeBase();
}

void PlatformBase::OnDestroy() {
    UnsubscribeBase();
}

// The handle guard keeps a repeated call from subscribing twice, which would list each table
// twice. A subclass that overrides Awake without calling the base has to call this itself, or no
// activated table reaches it.
void PlatformBase::SubscribeBase() {
    if (tableHandle_) return;
    tableHandle_ =
        TableBase::OnTableActivated.Subscribe(this, [this](TableBase* t) { OnTableActivated(t); });
}

void PlatformBase::UnsubscribeBase() {
    TableBase::OnTableActivated.Unsubscribe(tableHandle_);
}

// An index out of range and an absent point both fall through to the warning and the platform's
// position, so callers get a usable point either way.
engine::Vector3 PlatformBase::WaiterFoodPickupPoint(int index) const {
    if (index >= 0 && index < static_cast<int>(waiterFoodPickupPoints.size()))
        if (engine::GameObject* point = waiterFoodPickupPoints[static_cast<std::size_t>(index)])
            return point->transform->Position();
    engine::Log::Warning("Platform " + EnumName(platformType) + " has no food pickup point " +
                         std::to_string(index));
    return transform->Position();
}

void PlatformBase::Update() {
    ConsumeCustomerQueue();
}

void PlatformBase::ConsumeCustomerQueue() {
    const float dt = engine::Time::deltaTime;
    // Runs even with an empty queue, so after a long quiet spell the minimum gap has already
    // passed and only the interval is left to wait.
    timeSinceLastCustomerSpawn += dt;
    if (customerQueue <= 0) return;
    // Both conditions must clear. With a slot queued from the start and the default interval of
    // 0.5, the interval runs out after about 0.5 s, but the spawn waits until 1 s has passed.
    if (customerSpawnInterval > 0.0f || timeSinceLastCustomerSpawn < MinSpawnGap) {
        customerSpawnInterval -= dt;
        return;
    }
    customerSpawnInterval =
        engine::Random::Range(customerSpawnIntervalMin, customerSpawnIntervalMax);
    timeSinceLastCustomerSpawn = 0.0f;
    SpawnCustomer();
    // The slot is spent even when SpawnCustomer returns null, so a missing template does not bring
    // a new attempt every frame.
    --customerQueue;
}

// Picks template and position first, then creates the customer and links it to the platform. An
// active speed boost has the last word on the template and does not reset the threshold count.
// Returns null, with a warning, when there is no template or it lacks a CustomerBase.
CustomerBase* PlatformBase::SpawnCustomer() {
    const engine::GameObject* prefab = customerPrefab;
    engine::Vector3 position = PointOf(customerSpawnPosition, transform);
    const bool vipsListed = vipSettings && !vipSettings->vipCustomerPrefabs.empty();
    if (vipSettings && vipSettings->canVipEnter &&
        spawnedCustomerCount >= vipSettings->GetVipCustomerThreshold()) {
        // Without VIP templates the ordinary customer comes, and the count goes on.
        if (vipsListed) {
            if (const engine::GameObject* vip =
                    engine::Random::Element(vipSettings->vipCustomerPrefabs))
                prefab = vip;
            // The VIP itself is counted again further down, so the count restarts at 1. With a
            // threshold of 5, four ordinary customers follow and the next one is a VIP.
            spawnedCustomerCount = 0;
        }
    }
    // Used once: the flag is set only when the special point exists, and later customers come at
    // the usual position.
    if (!firstCustomerSpawned && firstCustomerSpawnPosition) {
        position = firstCustomerSpawnPosition->transform->Position();
        firstCustomerSpawned = true;
    }
    const bool boost = SpeedBoostManager::isSpeedBoostActive;
    if (boost && vipsListed) {
        if (const engine::GameObject* vip =
                engine::Random::Element(vipSettings->vipCustomerPrefabs))
            prefab = vip;
    }
    if (!prefab) {
        engine::Log::Warning("Platform " + EnumName(platformType) + " has no customer template");
        return nullptr;
    }
    engine::GameObject* object =
        engine::Instantiate(prefab, position, engine::Quaternion::identity());
    object->transform->SetRotation(engine::Quaternion::Euler(customerRotationCorrection));
    auto* customer = object->GetComponent<CustomerBase>();
    if (!customer) {
        engine::Log::Warning("Customer template " + prefab->name + " has no customer component");
        return nullptr;
    }
    customer->platform = this;
    customer->isFromSpeedBoost = boost;
    customers.emplace_back(customer);
    // Reached only by a customer that was really created, so failed attempts bring no VIP closer.
    ++spawnedCustomerCount;
    return customer;
}

// Destroyed customers stay in the list as absent entries until the next EnqueueCustomer, so the
// list's size could be too high.
int PlatformBase::CustomerCount() const {
    return static_cast<int>(
        std::count_if(customers.begin(), customers.end(), [](const auto& c) { return bool(c); }));
}

int PlatformBase::TableCount() const {
    return static_cast<int>(
        std::count_if(tables.begin(), tables.end(), [](const auto& t) { return bool(t); }));
}

void PlatformBase::EnqueueCustomer() {
    // A customer destroyed without leaving is no longer counted.
    std::erase_if(customers, [](const auto& c) { return !c; });
    // Compares living customers with tables, not with slots already queued: 2 customers at 3
    // tables add a slot, 3 at 3 add none.
    if (CustomerCount() < TableCount()) ++customerQueue;
}

// The event is shared by all platforms, so tables of another type are ignored here.
void PlatformBase::OnTableActivated(TableBase* table) {
    if (!table || table->platformType != platformType) return;
    tables.emplace_back(table);
    EnqueueCustomer();
}

// Goes in activation order, so the earliest opened empty table wins. It does not reserve the
// table: until its state changes, the next call returns the same one.
TableBase* PlatformBase::GetAvailableTable() const {
    for (const auto& t : tables)
        if (TableBase* table = t.Get(); table && table->IsEmpty()) return table;
    return nullptr;
}

// The earliest spawned available customer comes first; the call does not change that customer.
CustomerBase* PlatformBase::GetAvailableCustomer() const {
    for (const auto& c : customers)
        if (CustomerBase* customer = c.Get(); customer && customer->IsAvailable()) return customer;
    return nullptr;
}

WaiterBase* PlatformBase::InstantiateWaiterWithPrefab(const engine::GameObject* prefab) {
    if (!prefab) return nullptr;
    engine::GameObject* object = engine::Instantiate(
        prefab, PointOf(waiterSpawnPosition, transform), engine::Quaternion::identity());
    WaiterBase* waiter = WaiterOf(object);
    // Set right after creation because a waiter's Start may need it: RivalWaiter passes the
    // platform to its state machine there.
    if (waiter) waiter->platform = this;
    return waiter;
}

WaiterBase* PlatformBase::InstantiateWaiter() {
    return InstantiateWaiterWithPrefab(waiterPrefab);
}

// Returns the created object even if it holds no waiter component; null only comes from a missing
// template. The land is given only to waiters of type Waiter.
engine::GameObject* PlatformBase::InstantiateWaiterForSpeedBoost(Land* land,
                                                                 const engine::GameObject* prefab) {
    if (!prefab) return nullptr;
    engine::GameObject* object = engine::Instantiate(
        prefab, PointOf(waiterSpawnPosition, transform), engine::Quaternion::identity());
    if (WaiterBase* waiter = WaiterOf(object)) {
        waiter->platform = this;
        if (auto* own = dynamic_cast<Waiter*>(waiter)) own->land = land;
    }
    return object;
}

// Picks the machine with the fewest boxes: stocks of 3 and 5 sort to 5, 3 and the last is taken.
// Destroyed machines drop out, so the remaining one is chosen.
ResourceProcessorBase* PlatformBase::GetChosenResourceProcessor() {
    if (resourceProcessors.empty()) return nullptr;
    ResourceProcessorBase* first = resourceProcessors[0];
    if (resourceProcessors.size() < 2) return first;
    ResourceProcessorBase* second = resourceProcessors[1];
    // Equal stocks are settled at random here; the stable sort would otherwise put the second
    // machine last at every tie.
    if (first && second && StockOf(first) == StockOf(second))
        return engine::Random::Range(0, 2) == 0 ? first : second;
    std::vector<ResourceProcessorBase*> ordered = ByStock(resourceProcessors);
    return ordered.empty() ? first : ordered.back();
}

// The opposite choice: the machine with the most boxes, and the lower index on a tie. Null when no
// machine is left.
ResourceProcessorBase* PlatformBase::GetAnyResourceProcessorForGoldenBoost() const {
    std::vector<ResourceProcessorBase*> ordered = ByStock(resourceProcessors);
    if (!ordered.empty()) return ordered.front();
    return resourceProcessors.empty() ? nullptr : resourceProcessors[0].Get();
}

bool PlatformBase::IsBothResourceProcessorsFull() const {
    // Machines 0 and 1 where there are two; any fewer are judged as they stand.
    bool any = false;
    for (std::size_t i = 0; i < resourceProcessors.size() && i < 2; ++i) {
        ResourceProcessorBase* m = resourceProcessors[i];
        // An absent machine does not block the result: with one destroyed and the other full the
        // answer is true. With none alive, any stays false.
        if (!m) continue;
        if (!m->stack.IsResourceFullCapacity()) return false;
        any = true;
    }
    return any;
}
