#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

// Sends the world map's passers-by to the bought kiosks, one pool customer
// at a time, round the pool, at random spacings. Its object starts inactive;
// a kiosk buyer appends its style to `activeKiosks` and then activates it.
class KioskCustomerSpawner : public engine::Component {
public:
    // The pool, used in a ring; each object carries a KioskCustomer.
    std::vector<engine::Ref<engine::GameObject>> kioskCustomers;
    // Mean spacing of sends; each wait is drawn from [rate / 1.5, rate × 1.5].
    float customerSpawnRate = 10.0f;  // seconds
    int lastSpawnedCustomerIndex = 0;
    // The bought kiosks, in the order they started or were bought this run.
    std::vector<KioskStyle> activeKiosks;

    // Appends a bought kiosk and activates the spawner.
    void AddActiveKiosk(KioskStyle style);
    // One send: a random bought kiosk for the next pool customer. Does
    // nothing while the pool or the kiosk list is empty.
    void SendNextCustomer();

    void OnEnable() override;

private:
    engine::Routine SendCustomers();
    bool sending = false;
};
