#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/tween/Sequence.h"

// A boost pickup on the floor: it lives `BoostManager::boostLifeTimeStatic`
// seconds, goes when the player collects or declines it while standing on
// it, and slides off tables and walls it lands on.
class BoostSpawnPositionAndLifeTimeManager : public engine::Component {
public:
    // A pickup the player stood on was destroyed. Carries the pickup.
    static inline engine::Event<engine::GameObject*> onBoostDestroyed;
    // Pickups that appeared on the floor since the process started (the run summary).
    static inline int pickupsDropped = 0;

    // How far from its centre an obstacle pushes a pickup, in units per second.
    static constexpr float SlideSpeed = 1.5f;

    void Start() override;
    void OnDestroy() override;
    void OnTriggerStay(engine::Collider* other) override;

    void DestroyWhenLifeTimeEnds();
    void DestroyWhenActivated();

private:
    engine::Routine LifeTimeCount();
    void ShrinkAndDestroy(float seconds);
    bool PlayerStandsOnThis() const;

    engine::EventHandle claimedHandle;
    bool leaving = false;
};

// How a kind's pickup comes out of a served customer.
struct PickupArrival {
    // Horizontal distance from the customer, away from the player.
    float distance = 1.5f;
    // Landing height, and the height the bob swings to and back from.
    float height = 1.0f;
    float bobHeight = 0.7f;
};

struct DroppedPickup {
    engine::GameObject* pickup = nullptr;  // null when nothing could be created
    engine::Sequence arrival;              // the jump
};

// Creates a pickup from `prefab` at the served customer, turned by
// `rotation`, and jumps it to its landing point away from the player (on the
// customer's own spot when the two stand together); once landed it spins
// about the vertical axis through a full turn every 5 s, from its own yaw,
// and bobs between the two heights. Without a player it lands on the spot.
DroppedPickup DropPickup(const engine::GameObject* prefab, const engine::GameObject* customer,
                         engine::Quaternion rotation, const engine::Transform* player,
                         const PickupArrival& arrival);
