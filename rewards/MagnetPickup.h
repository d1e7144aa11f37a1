#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

// An older, self-contained magnet: it rolls its own serve count and runs its
// own timer, putting the player's pickup multiplier back to 1 when the timer
// ends. No scene holds it; MagnetBoostManager is the magnet of the game.
class MagnetPickup : public engine::Component {
public:
    // Nothing raises these.
    static inline engine::Event<engine::GameObject*> onMagnetSpawned;
    static inline engine::Event<engine::GameObject*, engine::Transform*> onMagnetPickUpByPlayer;
    static inline engine::Event<engine::GameObject*> onVipCustomerServed;

    engine::Ref<engine::GameObject> magnetPrefab;
    float magnetBoostTime = 30.0f;
    float magnetBoostMultiplier = 2.0f;
    int minVipServeCount = 3;
    int maxVipServeCount = 5;

    // Run time.
    int vipServeCount = 0;
    float timeLeft = 0.0f;

    void Awake() override;
    void Update() override;
};
