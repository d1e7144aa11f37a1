/*
 * Adds to the base platform a search for the nearest customer open to a waiter, and spawns waiters
 * when a purchase event names its type.
 */
#include "core/service/Platform.h"

#include <limits>

#include "core/service/CustomerBase.h"
#include "core/service/Waiter.h"
#include "growth/PlatformParts.h"
#include "growth/Reception.h"
#include "platform/Log.h"
#include "platform/Transform.h"

void Platform::Awake() {
    PlatformBase::Awake();
    // The handle test keeps a second Awake from subscribing twice.
    if (!waiterBoughtHandle_)
        waiterBoughtHandle_ =
            Reception::onWaiterBought.Subscribe(this, [this](PlatformType t) { SpawnWaiter(t); });
}

void Platform::Start() {
    platformParts = GetComponent<PlatformParts>();
}

void Platform::OnDestroy() {
    PlatformBase::OnDestroy();
    Reception::onWaiterBought.Unsubscribe(waiterBoughtHandle_);
}

engine::Vector3 Platform::GetFoodPickupPoint(int index) {
    return WaiterFoodPickupPoint(index);
}

CustomerBase* Platform::GetClosestAvailableCustomer(engine::Vector3 position) const {
    CustomerBase* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& c : customers) {
        if (!c || !c->IsAvailable()) continue;
        const float d = engine::Vector3::Distance(position, c->transform->Position());
        // Strictly nearer wins, so of two customers at equal distance the earlier in the list is
        // kept; with none available the result is null.
        if (d < bestDistance) {
            bestDistance = d;
            best = c.Get();
        }
    }
    return best;
}

void Platform::SpawnWaiter(PlatformType type) {
    // The event carries just a type, so each platform must ignore those that are not its own.
    if (type != platformType) return;
    WaiterBase* waiter = InstantiateWaiter();
    if (auto* own = dynamic_cast<Waiter*>(waiter)) own->land = land;
}
