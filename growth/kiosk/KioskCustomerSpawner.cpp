/*
 * Keeps a list of bought kiosks and runs one endless routine that sends pool customers to them.
 * Adding a kiosk activates the object, and the first activation starts the routine. A send picks a
 * kiosk at random but takes customers in pool order.
 */
#include "growth/kiosk/KioskCustomerSpawner.h"

#include "growth/kiosk/KioskCustomer.h"
#include "platform/Random.h"

void KioskCustomerSpawner::AddActiveKiosk(KioskStyle style) {
    // The style goes in before activation, so the list is not empty when OnEnable starts the
    // routine.
    activeKiosks.push_back(style);
    gameObject->SetActive(true);
}

void KioskCustomerSpawner::OnEnable() {
    // The routine starts the first time the spawner becomes active.
    if (sending) return;
    // Never cleared, so the activation for a second kiosk does not start a second loop.
    sending = true;
    StartCoroutine(SendCustomers());
}

engine::Routine KioskCustomerSpawner::SendCustomers() {
    for (;;) {
        SendNextCustomer();
        // With the default rate of 10 the wait lies between about 6.7 and 15 seconds.
        co_await engine::WaitForSeconds(
            engine::Random::Range(customerSpawnRate / 1.5f, customerSpawnRate * 1.5f));
    }
}

void KioskCustomerSpawner::SendNextCustomer() {
    if (kioskCustomers.empty() || activeKiosks.empty()) return;
    if (lastSpawnedCustomerIndex < 0 ||
        static_cast<std::size_t>(lastSpawnedCustomerIndex) >= kioskCustomers.size())
        lastSpawnedCustomerIndex = 0;
    const int pick = engine::Random::Range(0, static_cast<int>(activeKiosks.size()));
    if (engine::GameObject* object =
            kioskCustomers[static_cast<std::size_t>(lastSpawnedCustomerIndex)].Get()) {
        // The style must be written before activation, because the customer's OnEnable chooses its
        // destination from it.
        if (auto* customer = object->GetComponent<KioskCustomer>())
            customer->kioskStyle = activeKiosks[static_cast<std::size_t>(pick)];
        object->SetActive(true);
    }
    // The index moves on even when the slot was empty, so a missing customer costs one send and
    // does not block the ring.
    if (++lastSpawnedCustomerIndex >= static_cast<int>(kioskCustomers.size()))
        lastSpawnedCustomerIndex = 0;
}
